#include "tessera/2d/Renderer.h"

#include <GLES2/gl2ext.h>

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
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Size.h"
#include "tessera/foundation/tmVec3.h"
#include "tessera/foundation/tmVec4.h"

namespace tessera {

namespace {

constexpr size_t kBatchedCommandsReserve = 64;
constexpr int kIndicesPerQuad = 6;

const GLvoid* bufferOffset(size_t bytes) {
    return reinterpret_cast<const GLvoid*>(bytes);
}

bool usesVAO() {
    return Configuration::getInstance()->supportsShareableVAO();
}

void transformToWorld(V3F_C4B_T2F_Quad& quad, const tmMat4& modelView) {
    tmVec3Transform(&quad.tl.vertices, &quad.tl.vertices, &modelView);
    tmVec3Transform(&quad.bl.vertices, &quad.bl.vertices, &modelView);
    tmVec3Transform(&quad.tr.vertices, &quad.tr.vertices, &modelView);
    tmVec3Transform(&quad.br.vertices, &quad.br.vertices, &modelView);
}

}  // namespace

Renderer::Renderer() : _quads(), _indices(), _groupCommandManager(new GroupCommandManager()) {
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
    _visitingGroups.push_back(false);
    _batchedQuadCommands.reserve(kBatchedCommandsReserve);
}

Renderer::~Renderer() {
    _groupCommandManager->release();
    glDeleteBuffers(2, _buffersVBO);
    // Decided by what was made: the configuration may already be gone when
    // the director that owns the renderer is destroyed.
    if (_quadVAO != 0) {
        glExtensions().deleteVertexArrays(1, &_quadVAO);
        GL::bindVAO(0);
    }
}

void Renderer::initGLView() {
    setupIndices();
    setupBuffer();
    _glViewAssigned = true;
}

void Renderer::setupIndices() {
    fillQuadIndices(_indices, VBO_SIZE);
}

void Renderer::setupBuffer() {
    if (usesVAO()) {
        setupVBOAndVAO();
    } else {
        glGenBuffers(2, _buffersVBO);
        setupVBO();
    }
}

void Renderer::setupVBOAndVAO() {
    glExtensions().genVertexArrays(1, &_quadVAO);
    GL::bindVAO(_quadVAO);

    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(_quads), _quads, GL_DYNAMIC_DRAW);
    // Directly, not through the state cache: these belong to the VAO.
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setQuadVertexAttribPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(_indices), _indices, GL_STATIC_DRAW);

    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::setupVBO() {
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(_quads), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(_indices), _indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::addCommand(RenderCommand* command) {
    _renderGroups[static_cast<size_t>(_commandGroupStack.back())].push_back(command);
}

void Renderer::render() {
    _isRendering = true;
    if (_glViewAssigned) {
        _drawnBatches = 0;
        _drawnVertices = 0;
        for (RenderQueue& queue : _renderGroups) {
            queue.sort();
        }
        visitRenderQueue(0);
        flush();
    }
    // Also without a GL view, so that no command outlives its frame.
    clean();
    _isRendering = false;
}

void Renderer::visitRenderQueue(int32_t groupID) {
    const RenderQueue& queue = _renderGroups[static_cast<size_t>(groupID)];
    _visitingGroups[static_cast<size_t>(groupID)] = true;
    const size_t size = queue.size();
    for (size_t index = 0; index < size; ++index) {
        RenderCommand* command = queue[index];
        switch (command->getType()) {
            case RenderCommand::Type::QUAD_COMMAND:
                batchQuads(static_cast<QuadCommand*>(command));
                break;
            case RenderCommand::Type::CUSTOM_COMMAND:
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
            default:
                break;
        }
    }
    _visitingGroups[static_cast<size_t>(groupID)] = false;
}

void Renderer::visitGroup(int32_t groupID) {
    if (groupID < 0 || static_cast<size_t>(groupID) >= _renderGroups.size()) {
        log("Renderer: a group command names render queue %d, which does not exist", groupID);
        return;
    }
    if (_visitingGroups[static_cast<size_t>(groupID)]) {
        log("Renderer: a group command names render queue %d, which is being drawn", groupID);
        return;
    }
    visitRenderQueue(groupID);
}

void Renderer::batchQuads(QuadCommand* command) {
    const int32_t count = command->getQuadCount();
    if (count <= 0) {
        return;
    }
    if (static_cast<int64_t>(_numQuads) + count > VBO_SIZE) {
        drawBatchedQuads();
    }
    const tmMat4& modelView = command->getModelView();
    bool changesMaterial =
        _lastBatchedCommand == nullptr || !command->hasSameMaterialAs(*_lastBatchedCommand);
    _lastBatchedCommand = command;
    int32_t first = 0;
    while (first < count) {
        if (_numQuads == VBO_SIZE) {
            drawBatchedQuads();
        }
        const int32_t quadCount = std::min(count - first, VBO_SIZE - _numQuads);
        _batchedQuadCommands.push_back({command, quadCount, changesMaterial});
        changesMaterial = false;
        V3F_C4B_T2F_Quad* target = &_quads[_numQuads];
        std::memcpy(target, command->getQuads() + first,
                    sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(quadCount));
        for (int32_t quad = 0; quad < quadCount; ++quad) {
            transformToWorld(target[quad], modelView);
        }
        _numQuads += quadCount;
        first += quadCount;
    }
}

void Renderer::drawBatchedQuads() {
    if (_numQuads <= 0 || _batchedQuadCommands.empty()) {
        return;
    }
    uploadBatchedQuads();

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

    if (usesVAO()) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    _batchedQuadCommands.clear();
    _numQuads = 0;
}

void Renderer::uploadBatchedQuads() {
    const auto bytes = static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(_numQuads));
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    if (usesVAO()) {
        // Orphaning the old storage lets the driver keep drawing from it.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        void* mapped = glExtensions().mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        if (mapped != nullptr) {
            std::memcpy(mapped, _quads, static_cast<size_t>(bytes));
            glExtensions().unmapBuffer(GL_ARRAY_BUFFER);
        } else {
            log("Renderer: cannot map the vertex buffer; uploading it instead");
            glBufferData(GL_ARRAY_BUFFER, bytes, _quads, GL_DYNAMIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::bindVAO(_quadVAO);
    } else {
        glBufferData(GL_ARRAY_BUFFER, bytes, _quads, GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setQuadVertexAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    }
}

void Renderer::drawPendingQuads(int32_t start, int32_t count) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                   bufferOffset(static_cast<size_t>(start) * kIndicesPerQuad * sizeof(GLushort)));
    _drawnBatches += 1;
    _drawnVertices += count * kIndicesPerQuad;
}

void Renderer::flush() {
    drawBatchedQuads();
    _lastBatchedCommand = nullptr;
}

void Renderer::clean() {
    for (RenderQueue& queue : _renderGroups) {
        queue.clear();
    }
    _batchedQuadCommands.clear();
    _numQuads = 0;
    _lastBatchedCommand = nullptr;
}

bool Renderer::checkVisibility(const tmMat4& transform, const Size& size) const {
    const Size winSize = Director::getInstance()->getWinSize();
    const float halfWidth = winSize.width / 2.0f;
    const float halfHeight = winSize.height / 2.0f;
    const float hx = size.width / 2.0f;
    const float hy = size.height / 2.0f;

    tmVec4 centre;
    tmVec4Fill(&centre, hx, hy, 0.0f, 1.0f);
    tmVec4MultiplyMat4(&centre, &centre, &transform);
    const float dx = centre.x - halfWidth;
    const float dy = centre.y - halfHeight;

    // Half the extent of the transformed rectangle on each axis.
    const float* m = transform.mat;
    const float ex = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    const float ey = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));

    return std::fabs(dx) - ex < halfWidth && std::fabs(dy) - ey < halfHeight;
}

}  // namespace tessera
