/*
 * Allocates, grows and frees the matrix block behind tmMat4Stack; the inline push grows the block
 * as soon as it becomes full, so the next push always finds a free slot.
 */
#include "tessera/foundation/tmMat4Stack.h"

#include <algorithm>

namespace {

constexpr int kInitialStackCapacity = 30;
constexpr int kStackGrowth = 50;

}  // namespace

void tmMat4StackGrow(tmMat4Stack* stack) {
    const int newCapacity = stack->capacity + kStackGrowth;
    tmMat4* newItems = new tmMat4[newCapacity];
    std::copy(stack->items, stack->items + stack->number, newItems);
    delete[] stack->items;
    stack->items = newItems;
    stack->capacity = newCapacity;
    // top must be rebased after the copy, since it pointed into the block just deleted.
    stack->top = &stack->items[stack->number - 1];
}

void tmMat4StackInitialize(tmMat4Stack* stack) {
    stack->number = 0;
    stack->capacity = kInitialStackCapacity;
    stack->top = nullptr;
    stack->items = new tmMat4[kInitialStackCapacity];
}

void tmMat4StackRelease(tmMat4Stack* stack) {
    delete[] stack->items;
    stack->items = nullptr;
    stack->number = 0;
    stack->capacity = 0;
    stack->top = nullptr;
}
