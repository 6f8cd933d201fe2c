#pragma once

#include "tessera/foundation/tmMat4.h"

// A growable stack of matrices kept in one block.
struct tmMat4Stack {
    int number;
    int capacity;
    tmMat4* top;
    tmMat4* items;
};

void tmMat4StackInitialize(tmMat4Stack* stack);
// Makes room for more matrices once the block is full.
void tmMat4StackGrow(tmMat4Stack* stack);

// Copies the matrix on top; may be given the current top itself. Inline, as
// every visited node pushes and pops.
inline void tmMat4StackPush(tmMat4Stack* stack, const tmMat4* item) {
    stack->items[stack->number] = *item;
    stack->top = &stack->items[stack->number];
    ++stack->number;
    if (stack->number >= stack->capacity) {
        tmMat4StackGrow(stack);
    }
}

// Drops the top; returns false and leaves an empty stack unchanged.
inline bool tmMat4StackPop(tmMat4Stack* stack) {
    if (stack->number <= 0) {
        return false;
    }
    --stack->number;
    stack->top = stack->number > 0 ? &stack->items[stack->number - 1] : nullptr;
    return true;
}

void tmMat4StackRelease(tmMat4Stack* stack);
