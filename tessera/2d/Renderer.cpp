/*
 * Draws each frame's queued commands. render sorts every render queue, walks queue 0 from its
 * negative run through its positive run, and flushes; a group command descends into another queue
 * in its place. Quad commands are transformed into _quads and recorded as runs in
 * _batchedQuadCommands. A non-quad command, a full buffer or the frame's end uploads the batch and
 * issues one glDrawElements per material change. The index pattern and buffers are made once by
 * initGLView, and clean drops every queued command after each render.
 */
#include "tessera/2d/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tessera/2d/BatchCommand.h"
#include "tessera/2d/CustomCommand.h"
#include "tessera/2d/GLExtensions.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/GroupCommand.h"
#include "tessera/2d/GroupCommandManager.h"
#include "tessera/2d/QuadCommand.h"
#include "tessera/2d/QuadVertices.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/tmVec3.h"

namespace tessera {

namespace {

// Initial room for runs in one batch; the vector still grows past it.
constexpr size_t kBatchedCommandsReserve = 64;

// Asked at each use: buffer setup and every draw take the same branch, since _quadVAO exists only
// if this was true when the buffers were made.
bool usesVAO() {
    return Configuration::getInstance()->supportsShareableVAO();
}

// The full 4x4 transform of the position; colour and texture coordinate pass through unchanged.
void toWorld(const V3F_C4B_T2F& vertex, V3F_C4B_T2F& target, const tmMat4& modelView) {
    tmVec3Transform(&target.vertices, &vertex.vertices, &modelView);
    target.colors = vertex.colors;
    target.texCoords = vertex.texCoords;
}

// tmVec3Transform under a 2-D affine transform: the terms its zeros make
// zero are left out, the others summed in the same order, x and y side by
// side. The elements are read once, as the target may be any memory.
class AffineToWorld {
public:
    // Keeps only the terms a 2-D affine matrix leaves: x' = m[0]x + m[4]y + m[12], y' = m[1]x +
    // m[5]y + m[13], z' = m[10]z + m[14].
    explicit AffineToWorld(const float* m)
        : _xColumn{m[0], m[1]}, _yColumn{m[4], m[5]}, _translation{m[12], m[13]}, _sz(m[10]), _tz(m[14]) {}

    void operator()(const V3F_C4B_T2F& vertex, V3F_C4B_T2F& target) const {
        // Both coordinates at once: with only a translation of (10, 20), the point (1, 2) becomes
        // (11, 22).
        const Pair transformed = _xColumn * vertex.vertices.x + _yColumn * vertex.vertices.y + _translation;
        // Copied rather than assigned, as the target's floats need not have the 8-byte alignment
        // of the vector type.
        std::memcpy(&target.vertices, &transformed, sizeof(transformed));
        // z, the colour and the texture coordinate are the vertex's last 16
        // bytes: copied at once, z replaced on the way.
        Tail tail;
        std::memcpy(&tail, reinterpret_cast<const unsigned char*>(&vertex) + kTailOffset, sizeof(tail));
        tail[0] = _sz * tail[0] + _tz;
        std::memcpy(reinterpret_cast<unsigned char*>(&target) + kTailOffset, &tail, sizeof(tail));
    }

private:
    using Pair = float __attribute__((vector_size(8)));
    using Tail = float __attribute__((vector_size(16)));
    // If the vertex layout stops ending with z plus 12 more bytes, the assertion fails the build
    // rather than letting the tail copy touch the wrong bytes.
    static constexpr size_t kTailOffset = offsetof(V3F_C4B_T2F, vertices) + offsetof(tmVec3, z);
    static_assert(kTailOffset + sizeof(Tail) == sizeof(V3F_C4B_T2F),
                  "z, colour and texture coordinate end the vertex");

    Pair _xColumn;
    Pair _yColumn;
    Pair _translation;
    float _sz;
    float _tz;
};

// Writes the quads in world coordinates to the target, each vertex once.
void copyToWorldFull(const V3F_C4B_T2F_Quad* quads, int32_t count, V3F_C4B_T2F_Quad* target,
                     const tmMat4& modelView) {
    for (int32_t quad = 0; quad < count; ++quad) {
        toWorld(quads[quad].tl, target[quad].tl, modelView);
        toWorld(quads[quad].bl, target[quad].bl, modelView);
        toWorld(quads[quad].tr, target[quad].tr, modelView);
        toWorld(quads[quad].br, target[quad].br, modelView);
    }
}

// copyToWorldFull with the 2-D affine shortcut; inline, as every sprite's
// quad goes through it.
inline void copyToWorld(const V3F_C4B_T2F_Quad* quads, int32_t count, V3F_C4B_T2F_Quad* target,
                        const tmMat4& modelView) {
    if (!tmMat4IsAffine2D(&modelView)) {
        copyToWorldFull(quads, count, target, modelView);
        return;
    }
    // Built once per command, so the matrix is read once for all of its quads.
    const AffineToWorld toWorldAffine(modelView.mat);
    for (int32_t quad = 0; quad < count; ++quad) {
        toWorldAffine(quads[quad].tl, target[quad].tl);
        toWorldAffine(quads[quad].bl, target[quad].bl);
        toWorldAffine(quads[quad].tr, target[quad].tr);
        toWorldAffine(quads[quad].br, target[quad].br);
    }
}

}  // namespace

// Queue 0 is the default: the group stack starts at it so addCommand has a queue, and
// _visitingGroups gets one flag for each queue.
Renderer::Renderer() : _quads(), _indices(), _groupCommandManager(new GroupCommandManager()) {
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
    _visitingGroups.push_back(false);
    _batchedQuadCommands.reserve(kBatchedCommandsReserve);
}

Renderer::~Renderer() {
    _groupCommandManager->release();
    // Before initGLView the names are still zero, which glDeleteBuffers ignores.
    glDeleteBuffers(2, _buffersVBO);
    // Decided by what was made: the configuration may already be gone when
    // the director that owns the renderer is destroyed.
    if (_quadVAO != 0) {
        glExtensions().deleteVertexArrays(1, &_quadVAO);
        GL::bindVAO(0);
    }
}

void Renderer::initGLView() {
    // Indices first: setupBuffer uploads _indices into the element buffer.
    setupIndices();
    setupBuffer();
    _glViewAssigned = true;
}

void Renderer::setupIndices() {
    // Fills _indices exactly: 10,922 quads of 6 indices give 65,532 indices, the highest naming
    // vertex 43,687, which fits in a GLushort.
    fillQuadIndices(_indices, VBO_SIZE);
}

void Renderer::setupBuffer() {
    glGenBuffers(2, _buffersVBO);
    if (usesVAO()) {
        // With a vertex array object the attribute pointers and the element buffer are recorded
        // once; otherwise uploadBatchedQuads sets them again for every batch.
        _quadVAO = makeQuadVertexArray(_buffersVBO, _quads, _indices, VBO_SIZE);
    } else {
        fillQuadBuffers(_buffersVBO, _quads, _indices, VBO_SIZE);
    }
}

// The counters are reset each frame, so their getters report the last frame only.
void Renderer::render() {
    _isRendering = true;
    if (_glViewAssigned) {
        _drawnBatches = 0;
        _drawnVertices = 0;
        // Every queue is sorted, not only queue 0, because group commands draw other queues from
        // within it.
        for (RenderQueue& queue : _renderGroups) {
            queue.sort();
        }
        visitRenderQueue(0);
        // Draws the quads still batched after the last command.
        flush();
    }
    // Also without a GL view, so that no command outlives its frame.
    clean();
    _isRendering = false;
}

// Inline, as every sprite's command goes through them.
inline void Renderer::addToRuns(QuadCommand* command, int32_t quadCount, bool changesMaterial) {
    // A new run starts when the material changes or the batch has no run yet; otherwise the quads
    // extend the last run. Three sprites of one material with a quad each make one run of 3 and
    // one draw call.
    if (changesMaterial || _batchedQuadCommands.empty()) {
        startRun(command, quadCount, changesMaterial);
    } else {
        _batchedQuadCommands.back().quadCount += quadCount;
    }
}

inline void Renderer::batchQuads(QuadCommand* command) {
    const int32_t count = command->getQuadCount();
    // A command with no quads leaves the batch and _lastBatchedCommand untouched.
    if (count <= 0) {
        return;
    }
    // Summed in 64 bits so a huge count cannot overflow. With 10,900 quads batched, 30 more make
    // 10,930 > 10,922, so the batch is drawn first and this command starts a new one.
    if (static_cast<int64_t>(_numQuads) + count > VBO_SIZE) {
        drawBatchedQuads();
    }
    // Compared against the last command even when the batch was just drawn: its material is still
    // applied, so a run of the same material needs no useMaterial.
    const bool changesMaterial =
        _lastBatchedCommand == nullptr || !command->hasSameMaterialAs(*_lastBatchedCommand);
    _lastBatchedCommand = command;
    // A command larger than the whole buffer is split into slices.
    if (count > VBO_SIZE) {
        batchLargeCommand(command, changesMaterial);
        return;
    }
    addToRuns(command, count, changesMaterial);
    // Appended after the quads already batched, in world coordinates.
    copyToWorld(command->getQuads(), count, _quads + _numQuads, command->getModelView());
    _numQuads += count;
}

void Renderer::visitRenderQueue(int32_t groupID) {
    const RenderQueue& queue = _renderGroups[static_cast<size_t>(groupID)];
    _visitingGroups[static_cast<size_t>(groupID)] = true;
    // The size is taken once: a command added while drawing waits for the next frame.
    size_t remaining = queue.size();
    for (size_t run = 0; run < RenderQueue::RUN_COUNT; ++run) {
        const std::vector<RenderCommand*>& commands = queue.getRun(run);
        for (size_t index = 0; index < commands.size() && remaining > 0; ++index, --remaining) {
            visitCommand(commands[index]);
        }
    }
    _visitingGroups[static_cast<size_t>(groupID)] = false;
}

inline void Renderer::visitCommand(RenderCommand* command) {
    // Quads first: nearly every command is one.
    if (command->getType() == RenderCommand::Type::QUAD_COMMAND) {
        batchQuads(static_cast<QuadCommand*>(command));
        return;
    }
    switch (command->getType()) {
        case RenderCommand::Type::CUSTOM_COMMAND:
            // The batched quads come before this command in order, so they are drawn first; flush
            // also forgets the last command, so the next quad command applies its material again
            // after this one's own drawing.
            flush();
            static_cast<CustomCommand*>(command)->execute();
            break;
        case RenderCommand::Type::BATCH_COMMAND:
            flush();
            static_cast<BatchCommand*>(command)->execute();
            break;
        case RenderCommand::Type::GROUP_COMMAND:
            flush();
            visitGroup(static_cast<GroupCommand*>(command)->getRenderQueueID());
            break;
        // Unknown commands draw nothing.
        default:
            break;
    }
}

void Renderer::visitGroup(int32_t groupID) {
    if (groupID < 0 || static_cast<size_t>(groupID) >= _renderGroups.size()) {
        log("Renderer: a group command names render queue %d, which does not exist", groupID);
        return;
    }
    // Refuses a queue already on the visiting path, so a group naming its own queue, or A naming B
    // naming A, cannot recurse without end.
    if (_visitingGroups[static_cast<size_t>(groupID)]) {
        log("Renderer: a group command names render queue %d, which is being drawn", groupID);
        return;
    }
    visitRenderQueue(groupID);
}

// Over as many batches as it fills, into an empty batch first.
void Renderer::batchLargeCommand(QuadCommand* command, bool changesMaterial) {
    const int32_t count = command->getQuadCount();
    // 25,000 quads become slices of 10,922, 10,922 and 3,156, each drawn before the next is copied
    // into _quads from the start.
    for (int32_t first = 0; first < count; first += VBO_SIZE) {
        if (_numQuads > 0) {
            drawBatchedQuads();
        }
        const int32_t quadCount = std::min(count - first, VBO_SIZE);
        addToRuns(command, quadCount, changesMaterial);
        // Only the first slice may change the material; the later ones draw with the material it
        // applied.
        changesMaterial = false;
        copyToWorld(command->getQuads() + first, quadCount, _quads, command->getModelView());
        // Set, not added: each slice fills an emptied batch.
        _numQuads = quadCount;
    }
}

void Renderer::startRun(QuadCommand* command, int32_t quadCount, bool changesMaterial) {
    _batchedQuadCommands.push_back({command, quadCount, changesMaterial});
}

void Renderer::drawBatchedQuads() {
    if (_numQuads <= 0 || _batchedQuadCommands.empty()) {
        return;
    }
    uploadBatchedQuads();

    // Runs A (3 quads, changes material), B (2, same), C (4, changes) give useMaterial A, a draw
    // of quads 0 to 4, useMaterial C and a draw of quads 5 to 8: two draw calls.
    int32_t start = 0;
    int32_t pending = 0;
    for (const BatchedQuads& batched : _batchedQuadCommands) {
        if (batched.changesMaterial) {
            if (pending > 0) {
                drawPendingQuads(start, pending);
                start += pending;
                pending = 0;
            }
            batched.command->useMaterial();
        }
        pending += batched.quadCount;
    }
    if (pending > 0) {
        drawPendingQuads(start, pending);
    }

    // Unbinds, so GL code run after the batch finds no quad buffers bound.
    if (usesVAO()) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // _lastBatchedCommand survives the draw on purpose, because its material is still the one in
    // use.
    _batchedQuadCommands.clear();
    _numQuads = 0;
}

// Into the storage the buffer was made with: a frame hands the driver no new
// storage to allocate, and no old storage to free once its draws are done.
void Renderer::uploadBatchedQuads() {
    // Only the quads of this batch are uploaded, not the whole buffer.
    const auto bytes = static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(_numQuads));
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _quads);
    if (usesVAO()) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::bindVAO(_quadVAO);
    } else {
        GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setQuadVertexAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    }
}

void Renderer::drawPendingQuads(int32_t start, int32_t count) {
    // The offset is in bytes of the index buffer: start 5 gives 5 * 6 * 2 = 60 bytes, and a count
    // of 4 draws 24 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                   bufferOffset(static_cast<size_t>(start) * kIndicesPerQuad * sizeof(GLushort)));
    _drawnBatches += 1;
    _drawnVertices += count * kIndicesPerQuad;
}

// Forgetting the last command makes the next quad command apply its material, whatever the GL
// state is by then.
void Renderer::flush() {
    drawBatchedQuads();
    _lastBatchedCommand = nullptr;
}

// Drops the commands and any undrawn batch without drawing them; render calls it even when nothing
// was drawn.
void Renderer::clean() {
    for (RenderQueue& queue : _renderGroups) {
        queue.clear();
    }
    _batchedQuadCommands.clear();
    _numQuads = 0;
    _lastBatchedCommand = nullptr;
}

}  // namespace tessera
