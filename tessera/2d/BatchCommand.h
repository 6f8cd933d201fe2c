#pragma once

#include <GLES2/gl2.h>

#include "tessera/2d/RenderCommand.h"
#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/tmMat4.h"

namespace tessera {

class GLProgram;
class TextureAtlas;

// A texture atlas drawing all its quads itself, in the issuing node's
// coordinates; it breaks the quad batch around it.
class BatchCommand : public RenderCommand {
public:
    BatchCommand();

    // Neither the program nor the atlas is retained.
    void init(float globalOrder, GLuint textureID, GLProgram* shader, BlendFunc blendType,
              TextureAtlas* textureAtlas, const tmMat4& modelView);
    // Makes the material current and draws the atlas's quads.
    void execute() const;

private:
    GLuint _textureID = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;
    tmMat4 _modelView{};
};

}  // namespace tessera
