#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "tessera/2d/V3F_C4B_T2F_Quad.h"
#include "tessera/foundation/Ref.h"

namespace tessera {

class Texture2D;

// A growable array of quads that all sample one texture, with the indices
// and the GL buffers to draw any run of them in one call. Quads in use run
// from index 0; 0 <= total quads <= capacity. Main thread only.
class TextureAtlas : public Ref {
public:
    // 16-bit indices reach 65,536 vertices, four a quad.
    static constexpr int kMaxCapacity = 65536 / 4;

    TextureAtlas() = default;
    ~TextureAtlas() override;

    virtual std::string description() const;

    // Retains the texture; room for `capacity` quads, none in use. False,
    // logged, for no texture, a capacity outside 0..kMaxCapacity or no memory.
    bool initWithTexture(Texture2D* texture, int capacity);

    int getTotalQuads() const { return _totalQuads; }
    int getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    // The caller is taken to change them: the next draw uploads them again.
    V3F_C4B_T2F_Quad* getQuads();

    // Copies the quad to the index (below the capacity); the quads in use
    // reach at least to it.
    void updateQuad(const V3F_C4B_T2F_Quad* quad, int index);
    // Moves the quads from the index on up by one; needs a free place.
    void insertQuad(const V3F_C4B_T2F_Quad* quad, int index);
    void removeQuadAtIndex(int index);
    // Keeps the quads that fit. False for a capacity outside 0..kMaxCapacity
    // (nothing changes) or no memory (the atlas is left empty).
    bool resizeCapacity(int newCapacity);
    // The caller has filled that many more quads through getQuads; the total
    // never passes the capacity.
    void increaseTotalQuadsWith(int amount);

    // The caller has made the program current with its uniforms and set the
    // blend function. Without a texture nothing is drawn, and that is logged.
    void drawQuads();
    void drawNumberOfQuads(int count, int start);

private:
    // Leaves the atlas empty, without room.
    void freeArrays();
    void setupIndices();
    void markDirty();
    void uploadQuads(int count);

    GLushort* _indices = nullptr;
    GLuint _VAOname = 0;
    GLuint _buffersVBO[2] = {0, 0};
    // Quads from index 0 that the vertex buffer holds as they are now; 0
    // once any quad changed.
    int _uploadedQuads = 0;
    int _totalQuads = 0;
    int _capacity = 0;
    Texture2D* _texture = nullptr;
    V3F_C4B_T2F_Quad* _quads = nullptr;
};

}  // namespace tessera
