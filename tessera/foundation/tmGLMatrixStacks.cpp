/*
 * Keeps three process-wide matrix stacks and a current one, built lazily by ensureStacks on the
 * first call that needs them. Every call that reads or changes a stack first settles a deferred
 * push-and-load, so the pending pointer acts as the top only until it is copied onto its stack.
 * tmGLFreeAll drops the stacks and clears the flag, letting the next call rebuild them.
 */
#include "tessera/foundation/tmGLMatrixStacks.h"

#include "tessera/foundation/Log.h"
#include "tessera/foundation/tmMat4Stack.h"

namespace {

tmMat4Stack modelViewStack;
tmMat4Stack projectionStack;
tmMat4Stack textureStack;
tmMat4Stack* currentStack = nullptr;
bool initialized = false;
// The matrix last pushed by tmGLPushAndLoadMatrix, not copied yet: it stands
// for the top of its stack until something reads or changes that stack. A
// node without children is visited without copying its model-view.
const tmMat4* pendingTop = nullptr;
tmMat4Stack* pendingStack = nullptr;

// Copies the deferred matrix onto the stack it was pushed for, which may differ from the current
// one after a mode change.
void settlePendingTop() {
    if (pendingTop != nullptr) {
        tmMat4StackPush(pendingStack, pendingTop);
        pendingTop = nullptr;
    }
}

void pushIdentity(tmMat4Stack* stack) {
    tmMat4 identity;
    tmMat4Identity(&identity);
    tmMat4StackPush(stack, &identity);
}

void ensureStacks() {
    if (initialized) {
        return;
    }
    tmMat4StackInitialize(&modelViewStack);
    tmMat4StackInitialize(&projectionStack);
    tmMat4StackInitialize(&textureStack);
    currentStack = &modelViewStack;
    initialized = true;
    // Each stack starts with exactly one identity, the bottom matrix that tmGLPopMatrix never
    // removes.
    pushIdentity(&modelViewStack);
    pushIdentity(&projectionStack);
    pushIdentity(&textureStack);
}

tmMat4Stack* stackForMode(unsigned int mode) {
    switch (mode) {
        case TM_GL_MODELVIEW:
            return &modelViewStack;
        case TM_GL_PROJECTION:
            return &projectionStack;
        case TM_GL_TEXTURE:
            return &textureStack;
        default:
            return nullptr;
    }
}

}  // namespace

void tmGLMatrixMode(unsigned int mode) {
    ensureStacks();
    if (tmMat4Stack* stack = stackForMode(mode)) {
        currentStack = stack;
    }
}

void tmGLPushMatrix() {
    ensureStacks();
    settlePendingTop();
    tmMat4StackPush(currentStack, currentStack->top);
}

void tmGLPushAndLoadMatrix(const tmMat4* m) {
    ensureStacks();
    settlePendingTop();
    pendingTop = m;
    // The stack is remembered so a later mode change cannot make the matrix land on another stack.
    pendingStack = currentStack;
}

// Popping the last matrix would leave loads, multiplies and reads without a
// top to work on, so an unbalanced pop is refused.
void tmGLPopMatrix() {
    // A pop that matches a still-pending push only forgets it, since nothing was ever copied.
    if (pendingTop != nullptr && pendingStack == currentStack) {
        pendingTop = nullptr;
        return;
    }
    if (currentStack == nullptr || currentStack->number <= 1) {
        tessera::log("tmGLPopMatrix: more pops than pushes; the pop is ignored");
        return;
    }
    tmMat4StackPop(currentStack);
}

void tmGLLoadIdentity() {
    ensureStacks();
    settlePendingTop();
    tmMat4Identity(currentStack->top);
}

void tmGLLoadMatrix(const tmMat4* m) {
    ensureStacks();
    settlePendingTop();
    tmMat4Assign(currentStack->top, m);
}

void tmGLMultMatrix(const tmMat4* m) {
    ensureStacks();
    settlePendingTop();
    // Multiplying in place works because tmMat4Multiply builds the product in a local before
    // writing out.
    tmMat4Multiply(currentStack->top, currentStack->top, m);
}

void tmGLGetMatrix(unsigned int mode, tmMat4* out) {
    ensureStacks();
    settlePendingTop();
    if (const tmMat4Stack* stack = stackForMode(mode)) {
        tmMat4Assign(out, stack->top);
    }
}

void tmGLFreeAll() {
    // Cleared first so a stale pointer is never pushed onto the rebuilt stacks.
    pendingTop = nullptr;
    tmMat4StackRelease(&modelViewStack);
    tmMat4StackRelease(&projectionStack);
    tmMat4StackRelease(&textureStack);
    initialized = false;
    currentStack = nullptr;
}
