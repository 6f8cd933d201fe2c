/*
 * A render command that draws a texture atlas with its own material. init only stores the order,
 * texture, program, blend pair, atlas and model-view matrix; execute makes the program current,
 * sets its built-in uniforms from the matrix, binds the texture, sets blending and lets the atlas
 * draw its quads. Neither pointer is retained, so the program and the atlas must outlive the
 * command's execution.
 */
#include "tessera/2d/BatchCommand.h"

#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/TextureAtlas.h"

namespace tessera {

BatchCommand::BatchCommand() {
    // The type tag lets the renderer tell this command apart from other render commands.
    _type = Type::BATCH_COMMAND;
}

void BatchCommand::init(float globalOrder, GLuint textureID, GLProgram* shader, BlendFunc blendType,
                        TextureAtlas* textureAtlas, const tmMat4& modelView) {
    _globalOrder = globalOrder;
    _textureID = textureID;
    _shader = shader;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _modelView = modelView;
}

void BatchCommand::execute() const {
    // A command that was never initialised, or that got null pointers, draws nothing.
    if (_shader == nullptr || _textureAtlas == nullptr) {
        return;
    }
    // The program must be in use before its uniforms are set.
    _shader->use();
    _shader->setUniformsForBuiltins(_modelView);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _textureAtlas->drawQuads();
}

}  // namespace tessera
