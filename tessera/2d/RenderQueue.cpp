#include "tessera/2d/RenderQueue.h"

#include <algorithm>

#include "tessera/2d/RenderCommand.h"

namespace tessera {

namespace {

bool compareRenderCommand(const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
}

}  // namespace

void RenderQueue::push_back(RenderCommand* command) {
    const float order = command->getGlobalOrder();
    if (order < 0.0f) {
        _queueNegative.push_back(command);
    } else if (order > 0.0f) {
        _queuePositive.push_back(command);
    } else {
        _queue0.push_back(command);
    }
}

size_t RenderQueue::size() const {
    return _queueNegative.size() + _queue0.size() + _queuePositive.size();
}

void RenderQueue::sort() {
    std::stable_sort(_queueNegative.begin(), _queueNegative.end(), compareRenderCommand);
    std::stable_sort(_queuePositive.begin(), _queuePositive.end(), compareRenderCommand);
}

RenderCommand* RenderQueue::operator[](size_t index) const {
    if (index < _queueNegative.size()) {
        return _queueNegative[index];
    }
    index -= _queueNegative.size();
    if (index < _queue0.size()) {
        return _queue0[index];
    }
    index -= _queue0.size();
    if (index < _queuePositive.size()) {
        return _queuePositive[index];
    }
    return nullptr;
}

void RenderQueue::clear() {
    _queueNegative.clear();
    _queue0.clear();
    _queuePositive.clear();
}

}  // namespace tessera
