/*
 * Fills the layer's content rectangle with one colour and draws it through GL. Initialisation sets
 * the colour and opacity, zeroes the four corners and lets setContentSize move three of them,
 * while updateColor copies the colour, scaled to 0..1, into all four corner colours. Each frame
 * draw transforms the corners into _noMVPVertices and queues _customCommand. When the renderer
 * runs that command, onDraw copies positions and colours into one GL buffer and draws them as a
 * four-vertex triangle strip.
 */
#include "tessera/2d/LayerColor.h"

#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/foundation/Director.h"

namespace tessera {

namespace {

// glVertexAttribPointer takes a pointer type, but while a buffer is bound the value is read as a
// byte offset into that buffer.
const GLvoid* bufferOffset(size_t bytes) {
    return reinterpret_cast<const GLvoid*>(bytes);
}

}  // namespace

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    return autoreleaseIfInitialised(layer, layer->initWithColor(color, width, height));
}

LayerColor::~LayerColor() {
    // A zero name means no draw ever ran, so no buffer was generated.
    if (_cornerBuffer != 0) {
        glDeleteBuffers(1, &_cornerBuffer);
    }
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size winSize = Director::getInstance()->getWinSize();
    return create(color, winSize.width, winSize.height);
}

std::string LayerColor::description() const {
    return "<LayerColor | Tag = " + std::to_string(_tag) + ">";
}

bool LayerColor::init() {
    const Size winSize = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), winSize.width, winSize.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // setContentSize writes only some coordinates, so the rest must already be zero: corner 0
    // stays (0, 0), and corner 1's y and corner 2's x stay 0.
    for (Vec2& vertex : _squareVertices) {
        vertex = Vec2(0.0f, 0.0f);
    }
    updateColor();
    setContentSize(Size(width, height));
    setShaderProgram(ShaderCache::getInstance()->getProgram("ShaderPositionColor_noMVP"));
    return true;
}

void LayerColor::setContentSize(const Size& size) {
    // Example: 100 by 50 gives (0, 0), (100, 0), (0, 50), (100, 50), the order the triangle strip
    // needs.
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::updateColor() {
    // Example: colour (255, 128, 0) at opacity 128 gives (1, about 0.502, 0, about 0.502).
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors) {
        corner = color;
    }
}

void LayerColor::draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated) {
    _customCommand.init(_globalZOrder);
    // The lambda captures the frame's transform by value and adds one batch and four vertices to
    // the renderer's counts.
    _customCommand.func = [this, renderer, transform, transformUpdated] {
        onDraw(transform, transformUpdated);
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    };
    renderer->addCommand(&_customCommand);

    // The corners are transformed here, before the queued command runs, so the shader needs no
    // model-view matrix; z comes from _positionZ.
    for (int corner = 0; corner < 4; ++corner) {
        const tmVec3 position{_squareVertices[corner].x, _squareVertices[corner].y, _positionZ};
        tmVec3TransformCoord(&_noMVPVertices[corner], &position, &transform);
    }
}

void LayerColor::onDraw(const tmMat4& transform, bool transformUpdated) {
    (void)transformUpdated;
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POSITION | GLProgram::VERTEX_ATTRIB_FLAG_COLOR);
    // This leaves _cornerBuffer bound, so both pointers below are offsets into it: positions at 0,
    // colours just past the four positions, the layout uploadCorners writes.
    uploadCorners();
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, bufferOffset(0));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0,
                          bufferOffset(sizeof(_noMVPVertices)));
    // A pointer keeps the buffer that was bound when it was set, so unbinding here does not change
    // the draw. Later draws that pass client arrays are not read from this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The corners go to the driver from a buffer object, positions then colours,
// not from client arrays: Mesa's no-op driver (which the game's tests use)
// corrupts the heap drawing from client arrays. The buffer's storage is made
// once: storage made anew each draw is storage that driver never frees.
void LayerColor::uploadCorners() {
    // The first call allocates room for both arrays; later calls only rebind and overwrite.
    if (_cornerBuffer == 0) {
        glGenBuffers(1, &_cornerBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, _cornerBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(_noMVPVertices) + sizeof(_squareColors), nullptr,
                     GL_STREAM_DRAW);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _cornerBuffer);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(_noMVPVertices), _noMVPVertices);
    glBufferSubData(GL_ARRAY_BUFFER, sizeof(_noMVPVertices), sizeof(_squareColors), _squareColors);
}

}  // namespace tessera
