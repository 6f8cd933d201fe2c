#pragma once

#include <cstddef>
#include <vector>

#include "tessera/2d/RenderCommand.h"

namespace tessera {

// The commands of one frame in three runs: global order below 0, equal to 0
// and above 0. Indices run through them in that order. Adding and reading are
// inline: every sprite's command goes through them each frame.
class RenderQueue {
public:
    void push_back(RenderCommand* command) {
        const float order = command->getGlobalOrder();
        if (order < 0.0f) {
            _queueNegative.push_back(command);
        } else if (order > 0.0f) {
            _queuePositive.push_back(command);
        } else {
            _queue0.push_back(command);
        }
    }
    size_t size() const { return _queueNegative.size() + _queue0.size() + _queuePositive.size(); }
    // Sorts the negative and the positive run by global order; equal orders
    // keep the order in which they were added, so nothing flickers between
    // frames. The zero run stays in the order of addition.
    void sort();
    static constexpr size_t RUN_COUNT = 3;
    // The runs in drawing order: 0 below zero, 1 zero, 2 above zero.
    const std::vector<RenderCommand*>& getRun(size_t run) const {
        return run == 0 ? _queueNegative : run == 1 ? _queue0 : _queuePositive;
    }
    // Null past the end.
    RenderCommand* operator[](size_t index) const {
        if (index < _queueNegative.size()) {
            return _queueNegative[index];
        }
        index -= _queueNegative.size();
        if (index < _queue0.size()) {
            return _queue0[index];
        }
        index -= _queue0.size();
        return index < _queuePositive.size() ? _queuePositive[index] : nullptr;
    }
    // Empties the runs and keeps their capacity.
    void clear();

private:
    std::vector<RenderCommand*> _queueNegative;
    std::vector<RenderCommand*> _queue0;
    std::vector<RenderCommand*> _queuePositive;
};

}  // namespace tessera
