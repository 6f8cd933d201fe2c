/*
 * Gives each quad command a material id and makes its material current. blendID maps the four
 * known blend pairs to 0 to 3 and every other pair to 4; generateMaterialID hashes the program,
 * that number and the texture into the id. useMaterial binds the program, its built-in uniforms
 * with the model-view, the texture and the blend pair.
 */
#include "tessera/2d/QuadCommand.h"

#include <xxhash.h>

#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"

namespace tessera {

namespace {

bool sameBlend(BlendFunc a, BlendFunc b) {
    return a.src == b.src && a.dst == b.dst;
}

// Pairs outside the four known ones all share 4, so the id alone cannot separate them;
// hasSameMaterialAs compares the blend pairs too.
uint32_t blendID(BlendFunc blend) {
    if (sameBlend(blend, BlendFunc::DISABLE)) {
        return 0;
    }
    if (sameBlend(blend, BlendFunc::ALPHA_PREMULTIPLIED)) {
        return 1;
    }
    if (sameBlend(blend, BlendFunc::ALPHA_NON_PREMULTIPLIED)) {
        return 2;
    }
    if (sameBlend(blend, BlendFunc::ADDITIVE)) {
        return 3;
    }
    return 4;
}

}  // namespace

QuadCommand::QuadCommand() {
    _type = Type::QUAD_COMMAND;
}

void QuadCommand::generateMaterialID() {
    // Three 32-bit values hashed with XXH32, seed 0; init calls this only when the texture,
    // program or blend pair changed.
    const uint32_t key[3] = {_shader->getProgram(), blendID(_blendType), _textureID};
    _materialID = XXH32(key, sizeof(key), 0);
}

void QuadCommand::useMaterial() const {
    _shader->use();
    _shader->setUniformsForBuiltins(_modelView);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
}

}  // namespace tessera
