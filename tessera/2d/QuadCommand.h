#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>

#include "tessera/2d/RenderCommand.h"
#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/tmMat4.h"

namespace tessera {

class GLProgram;
struct V3F_C4B_T2F_Quad;

// Quads of one material (program, texture, blend pair) in the issuing node's
// coordinates; the renderer batches consecutive commands of one material
// into one draw call.
class QuadCommand : public RenderCommand {
public:
    QuadCommand();

    // The quads are not copied until the frame is rendered. The material id
    // is recomputed only when the texture, program or blend pair changed.
    // Inline: every sprite fills its command each frame.
    void init(float globalOrder, GLuint textureID, GLProgram* shader, BlendFunc blendType,
              V3F_C4B_T2F_Quad* quads, int32_t quadCount, const tmMat4& modelView) {
        _globalOrder = globalOrder;
        _quadCount = quadCount;
        _quads = quads;
        _modelView = modelView;
        if (_textureID != textureID || _shader != shader || !sameBlend(_blendType, blendType)) {
            _textureID = textureID;
            _blendType = blendType;
            _shader = shader;
            generateMaterialID();
        }
    }
    // Makes the program, the texture and the blend pair current.
    void useMaterial() const;

    // Equal ids may come from different materials (a hash collision, or two
    // blend pairs outside the four known ones), so the inputs are compared too.
    bool hasSameMaterialAs(const QuadCommand& other) const {
        return _materialID == other._materialID && _textureID == other._textureID &&
               _shader == other._shader && sameBlend(_blendType, other._blendType);
    }

    uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureID() const { return _textureID; }
    GLProgram* getShader() const { return _shader; }
    BlendFunc getBlendType() const { return _blendType; }
    V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    int32_t getQuadCount() const { return _quadCount; }
    const tmMat4& getModelView() const { return _modelView; }

private:
    // Both factors in one comparison.
    static bool sameBlend(BlendFunc a, BlendFunc b) {
        uint64_t first;
        uint64_t second;
        static_assert(sizeof(BlendFunc) == sizeof(first), "a blend pair is two 32-bit factors");
        std::memcpy(&first, &a, sizeof(first));
        std::memcpy(&second, &b, sizeof(second));
        return first == second;
    }
    void generateMaterialID();

    uint32_t _materialID = 0;
    GLuint _textureID = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    V3F_C4B_T2F_Quad* _quads = nullptr;
    int32_t _quadCount = 0;
    tmMat4 _modelView{};
};

}  // namespace tessera
