/*
 * Holds a fixed-capacity CPU array of textured quads and a matching index array, mirrors them into
 * a vertex buffer and an index buffer, and draws ranges of them with the atlas texture. Edits to
 * the quads reset the count of uploaded quads, so the next draw uploads quads from 0 to the end of
 * its range before drawing. Where the configuration allows shareable vertex array objects, one is
 * made at initialisation to hold the buffers and attribute layout. Otherwise each draw binds the
 * buffers and attribute pointers itself. The atlas retains its texture until the texture is
 * replaced or the atlas is destroyed.
 */
#include "tessera/2d/TextureAtlas.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "tessera/2d/GLExtensions.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/QuadVertices.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/StringUtils.h"

namespace tessera {

namespace {

constexpr size_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);
constexpr size_t kQuadIndexBytes = kIndicesPerQuad * sizeof(GLushort);

bool isCapacity(int capacity) {
    // The upper bound keeps every vertex index within 16 bits, as the GL_UNSIGNED_SHORT draws
    // require.
    return capacity >= 0 && capacity <= TextureAtlas::kMaxCapacity;
}

}  // namespace

TextureAtlas::~TextureAtlas() {
    std::free(_quads);
    std::free(_indices);
    glDeleteBuffers(2, _buffersVBO);
    // Decided by what was made: the configuration may be gone by now.
    if (_VAOname != 0) {
        glExtensions().deleteVertexArrays(1, &_VAOname);
        GL::bindVAO(0);
    }
    if (_texture != nullptr) {
        _texture->release();
    }
}

std::string TextureAtlas::description() const {
    return StringUtils::format("<TextureAtlas | totalQuads = %d>", _totalQuads);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, int capacity) {
    if (texture == nullptr) {
        log("TextureAtlas::initWithTexture: no texture");
        return false;
    }
    if (!isCapacity(capacity)) {
        log("TextureAtlas::initWithTexture: a capacity of %d quads; 0 to %d fit 16-bit indices", capacity,
            kMaxCapacity);
        return false;
    }
    _totalQuads = 0;
    _capacity = capacity;
    setRetained(_texture, texture);

    const auto quadCount = static_cast<size_t>(capacity);
    // calloc zeroes the quads, so unused slots hold all-zero quads.
    _quads = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(quadCount, kQuadBytes));
    _indices = static_cast<GLushort*>(std::calloc(quadCount * kIndicesPerQuad, sizeof(GLushort)));
    // With capacity 0, calloc may give null without failing, so null is an error only for a
    // positive capacity.
    if (capacity > 0 && (_quads == nullptr || _indices == nullptr)) {
        log("TextureAtlas::initWithTexture: no memory for %d quads", capacity);
        freeArrays();
        // Drops the texture retained above, so a failed init keeps no texture.
        setRetained(_texture, static_cast<Texture2D*>(nullptr));
        return false;
    }
    // The indices are filled before either buffer path is handed the arrays.
    setupIndices();
    glGenBuffers(2, _buffersVBO);
    if (Configuration::getInstance()->supportsShareableVAO()) {
        _VAOname = makeQuadVertexArray(_buffersVBO, _quads, _indices, _capacity);
    } else {
        fillQuadBuffers(_buffersVBO, _quads, _indices, _capacity);
    }
    // Forces the first draw to upload the quads.
    markDirty();
    return true;
}

void TextureAtlas::freeArrays() {
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
    _totalQuads = 0;
    _capacity = 0;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    setRetained(_texture, texture);
}

void TextureAtlas::setupIndices() {
    fillQuadIndices(_indices, _capacity);
}

void TextureAtlas::markDirty() {
    // Zero uploaded quads means the next draw re-uploads its whole range.
    _uploadedQuads = 0;
}

V3F_C4B_T2F_Quad* TextureAtlas::getQuads() {
    // The caller may write through the returned pointer, so the quads count as changed.
    markDirty();
    return _quads;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, int index) {
    if (quad == nullptr || index < 0 || index >= _capacity) {
        log("TextureAtlas::updateQuad: no place %d among %d", index, _capacity);
        return;
    }
    _quads[index] = *quad;
    // Writing past the quads in use extends the count: index 5 with 2 in use makes 6, and slots 2
    // to 4 stay as they were.
    if (index + 1 > _totalQuads) {
        _totalQuads = index + 1;
    }
    markDirty();
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, int index) {
    // index may equal _totalQuads, which appends.
    if (quad == nullptr || _totalQuads >= _capacity || index < 0 || index > _totalQuads) {
        log("TextureAtlas::insertQuad: no place %d with %d of %d quads in use", index, _totalQuads,
            _capacity);
        return;
    }
    // Shifts quads index to total - 1 up by one slot: with 3 in use and index 1, 2 quads move.
    std::memmove(&_quads[index + 1], &_quads[index], kQuadBytes * static_cast<size_t>(_totalQuads - index));
    _quads[index] = *quad;
    ++_totalQuads;
    markDirty();
}

void TextureAtlas::removeQuadAtIndex(int index) {
    if (index < 0 || index >= _totalQuads) {
        log("TextureAtlas::removeQuadAtIndex: no quad %d among %d", index, _totalQuads);
        return;
    }
    // Closes the gap by moving the later quads down one slot; the old last slot keeps its bytes
    // but lies past the count.
    std::memmove(&_quads[index], &_quads[index + 1],
                 kQuadBytes * static_cast<size_t>(_totalQuads - index - 1));
    --_totalQuads;
    markDirty();
}

bool TextureAtlas::resizeCapacity(int newCapacity) {
    if (newCapacity == _capacity) {
        return true;
    }
    if (!isCapacity(newCapacity)) {
        log("TextureAtlas::resizeCapacity: a capacity of %d quads; 0 to %d fit 16-bit indices", newCapacity,
            kMaxCapacity);
        return false;
    }
    const int oldCapacity = _capacity;
    // Shrinking drops the quads past the new capacity: 6 in use and a capacity of 4 leave 4.
    _totalQuads = std::min(_totalQuads, newCapacity);
    _capacity = newCapacity;

    const auto quadCount = static_cast<size_t>(newCapacity);
    auto* quads =
        static_cast<V3F_C4B_T2F_Quad*>(std::realloc(_quads, std::max<size_t>(quadCount, 1) * kQuadBytes));
    // Each pointer is replaced only when its realloc succeeds, so freeArrays below frees whichever
    // block is current.
    if (quads != nullptr) {
        _quads = quads;
    }
    auto* indices = static_cast<GLushort*>(
        std::realloc(_indices, std::max<size_t>(quadCount, 1) * kIndicesPerQuad * sizeof(GLushort)));
    if (indices != nullptr) {
        _indices = indices;
    }
    if (quads == nullptr || indices == nullptr) {
        log("TextureAtlas::resizeCapacity: no memory for %d quads", newCapacity);
        freeArrays();
        return false;
    }
    if (newCapacity > oldCapacity) {
        // New slots are zeroed, as calloc does at init.
        std::fill(&_quads[oldCapacity], &_quads[newCapacity], V3F_C4B_T2F_Quad{});
    }
    // The indices are rebuilt for the whole new capacity, then fillQuadBuffers is given the new
    // arrays and capacity.
    setupIndices();
    fillQuadBuffers(_buffersVBO, _quads, _indices, _capacity);
    markDirty();
    return true;
}

void TextureAtlas::increaseTotalQuadsWith(int amount) {
    // Compared as capacity minus total, so the sum cannot overflow; a negative amount is refused.
    if (amount < 0 || amount > _capacity - _totalQuads) {
        log("TextureAtlas::increaseTotalQuadsWith: %d more quads do not fit %d of %d in use", amount,
            _totalQuads, _capacity);
        return;
    }
    _totalQuads += amount;
}

void TextureAtlas::drawQuads() {
    drawNumberOfQuads(_totalQuads, 0);
}

// Into the storage the buffer was made with: an upload hands the driver no new
// storage to allocate, and no old storage to free once its draws are done.
void TextureAtlas::uploadQuads(int count) {
    const auto bytes = static_cast<GLsizeiptr>(kQuadBytes * static_cast<size_t>(count));
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _quads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Later draws whose range ends at or before this count skip the upload until the quads are
    // marked dirty again.
    _uploadedQuads = count;
}

void TextureAtlas::drawNumberOfQuads(int count, int start) {
    if (count <= 0) {
        return;
    }
    // Compared as capacity minus start, so start + count cannot overflow; the range is held to the
    // capacity, not to the count in use.
    if (start < 0 || count > _capacity - start) {
        log("TextureAtlas::drawNumberOfQuads: quads %d to %d lie past the capacity of %d", start,
            start + count - 1, _capacity);
        return;
    }
    if (_texture == nullptr) {
        log("TextureAtlas::drawNumberOfQuads: no texture; quads %d to %d are not drawn", start,
            start + count - 1);
        return;
    }
    GL::bindTexture2D(_texture->getName());

    // Quads 0 .. start + count - 1 go up whenever any of them changed or
    // was never uploaded, so no later draw reads stale quads.
    const int needed = start + count;
    if (needed > _uploadedQuads) {
        uploadQuads(needed);
    }
    // The byte offset into the index buffer of the first index of quad start.
    const auto indexOffset = bufferOffset(kQuadIndexBytes * static_cast<size_t>(start));
    if (_VAOname != 0) {
        GL::bindVAO(_VAOname);
        glDrawElements(GL_TRIANGLES, count * kIndicesPerQuad, GL_UNSIGNED_SHORT, indexOffset);
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setQuadVertexAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glDrawElements(GL_TRIANGLES, count * kIndicesPerQuad, GL_UNSIGNED_SHORT, indexOffset);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    Renderer* renderer = Director::getInstance()->getRenderer();
    // Each call counts as one batch, and the vertex count is the number of indices drawn.
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(count * kIndicesPerQuad);
}

}  // namespace tessera
