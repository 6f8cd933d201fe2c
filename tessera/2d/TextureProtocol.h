#pragma once

#include "tessera/2d/BlendProtocol.h"

namespace tessera {

class Texture2D;

// Something drawn from a texture.
class TextureProtocol : public BlendProtocol {
public:
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

}  // namespace tessera
