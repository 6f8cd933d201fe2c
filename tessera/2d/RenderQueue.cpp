/*
 * Orders a frame's commands for drawing, and clear empties all three runs between frames so each
 * frame's commands go into queues that begin empty.
 */
#include "tessera/2d/RenderQueue.h"

#include <algorithm>

#include "tessera/2d/RenderCommand.h"

namespace tessera {

namespace {

// Strict less-than, so commands of equal order compare as equivalent and std::stable_sort leaves
// them in the order they were added.
bool compareRenderCommand(const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
}

}  // namespace

void RenderQueue::sort() {
    std::stable_sort(_queueNegative.begin(), _queueNegative.end(), compareRenderCommand);
    std::stable_sort(_queuePositive.begin(), _queuePositive.end(), compareRenderCommand);
}

void RenderQueue::clear() {
    _queueNegative.clear();
    _queue0.clear();
    _queuePositive.clear();
}

}  // namespace tessera
