#pragma once

#include "tessera/foundation/BlendFunc.h"

namespace tessera {

// Something drawn with a pair of GL blend factors.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;

    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

}  // namespace tessera
