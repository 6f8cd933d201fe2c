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
// Copies the matrix on top; may be given the current top itself.
void tmMat4StackPush(tmMat4Stack* stack, const tmMat4* item);
// Drops the top; returns false and leaves an empty stack unchanged.
bool tmMat4StackPop(tmMat4Stack* stack);
void tmMat4StackRelease(tmMat4Stack* stack);
