#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tessera/2d/RenderQueue.h"
#include "tessera/2d/V3F_C4B_T2F_Quad.h"
#include "tessera/foundation/tmMat4.h"

namespace tessera {

class GroupCommandManager;
class QuadCommand;
class RenderCommand;
class Size;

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
    void addCommand(RenderCommand* command);
    // Draws and forgets every queued command.
    void render();
    // Whether a node of the given content size under the given model-view
    // transform overlaps the window (touching its edge is outside).
    bool checkVisibility(const tmMat4& transform, const Size& size) const;

    // Draw calls and indices of the last frame.
    int32_t getDrawnBatches() const { return _drawnBatches; }
    void addDrawnBatches(int32_t number) { _drawnBatches += number; }
    int32_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnVertices(int32_t number) { _drawnVertices += number; }

    void flush();
    void clean();

private:
    // Quads of one command that went into the current batch: a command too
    // large for one batch spreads over several.
    struct BatchedQuads {
        QuadCommand* command;
        int32_t quadCount;
        // Decided when batched, while the command is still in the cache.
        bool changesMaterial;
    };

    void setupIndices();
    void setupBuffer();
    void setupVBOAndVAO();
    void setupVBO();

    void visitRenderQueue(int32_t groupID);
    // Skips a queue that does not exist or is being drawn already.
    void visitGroup(int32_t groupID);
    void batchQuads(QuadCommand* command);
    void drawBatchedQuads();
    void uploadBatchedQuads();
    void drawPendingQuads(int32_t start, int32_t count);

    std::deque<int32_t> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    // The command last batched since the last flush; null after a flush.
    const QuadCommand* _lastBatchedCommand = nullptr;
    std::vector<BatchedQuads> _batchedQuadCommands;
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
