#pragma once

#include <functional>

#include "tessera/foundation/Ref.h"

namespace testing_support {

// A Ref that reports its destruction, optionally running a hook from its
// destructor (to re-enter the container that releases it).
class TrackedRef : public tessera::Ref {
public:
    explicit TrackedRef(bool* destroyed = nullptr) : _destroyed(destroyed) {}
    ~TrackedRef() override {
        if (_destroyed != nullptr) {
            *_destroyed = true;
        }
        if (onDestroy) {
            onDestroy();
        }
    }

    std::function<void()> onDestroy;

private:
    bool* _destroyed;
};

}  // namespace testing_support
