#pragma once

namespace tessera {
class Ref;
}

// A plain growable array of retained object pointers. The scheduler and the
// action manager walk it by index while entries are removed behind them.
struct teArray {
    int count;
    int capacity;
    tessera::Ref** items;
};

// A capacity of 0 means 7.
teArray* teArrayNew(int capacity);
void teArrayFree(teArray*& array);
void teArrayRemoveAllObjects(teArray* array);
void teArrayDoubleCapacity(teArray* array);
void teArrayEnsureExtraCapacity(teArray* array, int extra);
int teArrayGetIndexOfObject(teArray* array, tessera::Ref* object);
bool teArrayContainsObject(teArray* array, tessera::Ref* object);
// Grows the array when it is full.
void teArrayAppendObject(teArray* array, tessera::Ref* object);
void teArrayRemoveObjectAtIndex(teArray* array, int index, bool releaseObject);
