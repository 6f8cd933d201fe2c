#pragma once

#include <cstddef>
#include <vector>

namespace tessera {

class RenderCommand;

// The commands of one frame in three runs: global order below 0, equal to 0
// and above 0. Indices run through them in that order.
class RenderQueue {
public:
    void push_back(RenderCommand* command);
    size_t size() const;
    // Sorts the negative and the positive run by global order; equal orders
    // keep the order in which they were added, so nothing flickers between
    // frames. The zero run stays in the order of addition.
    void sort();
    // Null past the end.
    RenderCommand* operator[](size_t index) const;
    // Empties the runs and keeps their capacity.
    void clear();

private:
    std::vector<RenderCommand*> _queueNegative;
    std::vector<RenderCommand*> _queue0;
    std::vector<RenderCommand*> _queuePositive;
};

}  // namespace tessera
