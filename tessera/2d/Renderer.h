#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <deque>
#include <vector>

#include <algorithm>
#include <cmath>

#include "tessera/2d/RenderQueue.h"
#include "tessera/2d/V3F_C4B_T2F_Quad.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Size.h"
#include "tessera/foundation/tmMat4.h"

namespace tessera {

class GroupCommandManager;
class QuadCommand;

// Draws the frame's render commands: in global order, with the quads of
// consecutive quad commands of one material copied in world coordinates into
// one vertex buffer and drawn with one call. Owned by the director; main
// thread only.
class Renderer {
public:
    // Quads in one draw call: 65,536 indices / 6, rounded down.
    static constexpr int VBO_SIZE = 65536 / 6;

    Renderer();
    ~Renderer();

    // Makes the index and vertex buffers; nothing is drawn before.
    void initGLView();
    // Inline, as every sprite adds its command each frame.
    void addCommand(RenderCommand* command) {
        _renderGroups[static_cast<size_t>(_commandGroupStack.back())].push_back(command);
    }
    // Draws and forgets every queued command.
    void render();
    // Whether a node of the given content size under the given model-view
    // transform overlaps the window (touching its edge is outside). Inline,
    // as every moving sprite asks it each frame.
    bool checkVisibility(const tmMat4& transform, const Size& size) const {
        const Size& winSize = Director::getInstance()->getWinSize();
        const float halfWidth = winSize.width / 2.0f;
        const float halfHeight = winSize.height / 2.0f;
        const float hx = size.width / 2.0f;
        const float hy = size.height / 2.0f;

        // The centre, (hx, hy, 0, 1) transformed, of which only x and y count:
        // a zero z leaves the matrix's third column out.
        const float* m = transform.mat;
        const float xPlus = hx * m[0] + hy * m[4];
        const float yPlus = hx * m[1] + hy * m[5];
        const float dx = (xPlus + m[12]) - halfWidth;
        const float dy = (yPlus + m[13]) - halfHeight;

        // Half the extent of the transformed rectangle on each axis.
        const float ex = std::max(std::fabs(xPlus), std::fabs(hx * m[0] - hy * m[4]));
        const float ey = std::max(std::fabs(yPlus), std::fabs(hx * m[1] - hy * m[5]));

        return std::fabs(dx) - ex < halfWidth && std::fabs(dy) - ey < halfHeight;
    }

    // Draw calls and indices of the last frame.
    int32_t getDrawnBatches() const { return _drawnBatches; }
    void addDrawnBatches(int32_t number) { _drawnBatches += number; }
    int32_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnVertices(int32_t number) { _drawnVertices += number; }

    void flush();
    void clean();

private:
    // A run of quads of one material in the current batch: the quads of the
    // commands batched one after another with the material of the first. A
    // command too large for one batch spreads over several.
    struct BatchedQuads {
        QuadCommand* command;
        int32_t quadCount;
        // Decided when batched, while the command is still in the cache.
        bool changesMaterial;
    };

    void setupIndices();
    void setupBuffer();

    void visitRenderQueue(int32_t groupID);
    void visitCommand(RenderCommand* command);
    // Skips a queue that does not exist or is being drawn already.
    void visitGroup(int32_t groupID);
    void batchQuads(QuadCommand* command);
    void batchLargeCommand(QuadCommand* command, bool changesMaterial);
    void addToRuns(QuadCommand* command, int32_t quadCount, bool changesMaterial);
    void startRun(QuadCommand* command, int32_t quadCount, bool changesMaterial);
    void drawBatchedQuads();
    void uploadBatchedQuads();
    void drawPendingQuads(int32_t start, int32_t count);

    std::deque<int32_t> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    // The command last batched since the last flush; null after a flush.
    const QuadCommand* _lastBatchedCommand = nullptr;
    std::vector<BatchedQuads> _batchedQuadCommands;
    // The batch's quads in world coordinates, as they go to the vertex buffer.
    V3F_C4B_T2F_Quad _quads[VBO_SIZE];
    GLushort _indices[6 * VBO_SIZE];
    GLuint _quadVAO = 0;
    GLuint _buffersVBO[2] = {0, 0};
    int32_t _numQuads = 0;
    bool _glViewAssigned = false;
    int32_t _drawnBatches = 0;
    int32_t _drawnVertices = 0;
    bool _isRendering = false;
    // Render queues being drawn, so that a group command cannot draw its own queue again.
    std::vector<bool> _visitingGroups;
    GroupCommandManager* _groupCommandManager;
};

}  // namespace tessera
