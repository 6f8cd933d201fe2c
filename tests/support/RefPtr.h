#pragma once

#include <memory>

#include "tessera/foundation/Ref.h"

namespace testing_support {

// Releases the test's reference to an engine object made with new.
struct ReleaseRef {
    void operator()(tessera::Ref* ref) const { ref->release(); }
};

template <class T>
using RefPtr = std::unique_ptr<T, ReleaseRef>;

}  // namespace testing_support
