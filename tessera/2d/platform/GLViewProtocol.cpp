/*
 * Fits the design resolution into the frame under a resolution policy, derives a per-axis scale
 * and a centred viewport from them, and hands the resulting window size to the director. The same
 * scale and viewport origin turn design points into GL pixels for the viewport and scissor, turn
 * the scissor box back, and turn platform touches into design points. Touches live in five
 * process-wide slots: a bit mask marks the taken ones, and a map ties each platform identifier to
 * its slot from its begin until its end or cancel. Scale and viewport change only in
 * updateDesignResolutionSize, never in setFrameSize.
 */
#include "tessera/2d/platform/GLViewProtocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/Touch.h"

namespace tessera {

namespace {

// The bit mask keeps one bit per slot, so this count must stay below the bit width of unsigned
// int.
constexpr int kMaxTouches = 5;

// Shared by every GL view for the life of the process.
Touch* g_touches[kMaxTouches] = {};
// Bit n is set exactly while g_touches[n] holds a live touch.
unsigned int g_indexBitsUsed = 0;
// Platform identifier to slot index; an identifier is present from its begin until its end or
// cancel, and the three globals change together.
std::map<intptr_t, int> g_touchIdReorderMap;

// The lowest free slot, or -1 when all five hold a touch.
int takeUnusedIndex() {
    // Example: with mask 0b1011 (slots 0, 1 and 3 taken) the loop returns 2 and leaves the mask at
    // 0b1111.
    for (int index = 0; index < kMaxTouches; ++index) {
        const unsigned int bit = 1u << index;
        if ((g_indexBitsUsed & bit) == 0) {
            g_indexBitsUsed |= bit;
            return index;
        }
    }
    return -1;
}

// The index must lie in 0..4; clearing its bit lets takeUnusedIndex hand the slot out again.
void freeIndex(int index) {
    g_indexBitsUsed &= ~(1u << index);
}

void dispatchTouchEvent(EventTouch::EventCode eventCode, EventTouch& touchEvent) {
    touchEvent.setEventCode(eventCode);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&touchEvent);
}

}  // namespace

// Each held touch is released before the mask and the map are cleared, so no slot is left pointing
// at a touch it no longer owns.
void GLViewProtocol::resetTouchState() {
    for (Touch*& touch : g_touches) {
        if (touch != nullptr) {
            touch->release();
            touch = nullptr;
        }
    }
    g_indexBitsUsed = 0;
    g_touchIdReorderMap.clear();
}

// Sizes and policies

void GLViewProtocol::setFrameSize(float width, float height) {
    _screenSize = Size(width, height);
    _designResolutionSize = _screenSize;
}

Size GLViewProtocol::getVisibleSize() const {
    // Under NO_BORDER the scale is the larger ratio, so one axis shows less than the design.
    // Example: frame 1136x640, design 960x640 gives scales 1.183 and 1.0, so the visible size is
    // 960x540.8.
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLViewProtocol::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // The visible area is centred in the design space: in the example, (960-960)/2 = 0 and
        // (640-540.8)/2 = 49.6.
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2.0f,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2.0f);
    }
    // Every other policy shows the whole design space from its origin.
    return Vec2::ZERO;
}

Rect GLViewProtocol::getVisibleRect() const {
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

void GLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    // A negative size passes this check and is stored with its policy, but
    // updateDesignResolutionSize then leaves scale and viewport as they were.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLViewProtocol::updateDesignResolutionSize() {
    // Nothing changes until frame and design sizes are both positive, which also keeps the
    // divisions below off zero.
    if (!(_screenSize.width > 0.0f && _screenSize.height > 0.0f && _designResolutionSize.width > 0.0f &&
          _designResolutionSize.height > 0.0f)) {
        return;
    }
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            // Example: frame 1136x640, design 960x640: max(1.183, 1.0) fills the frame, and the
            // design width overflows it.
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // The same example gives a scale of 1.0: the whole design fits, and an 88-pixel bar is
            // left on each side.
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            // Example: frame 1136x640, design 960x640: both scales are 1.0, and the design width
            // becomes ceil(1136/1) = 1136.
            _scaleX = _scaleY;
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        // EXACT_FIT and UNKNOWN keep separate scales, stretching each axis to the frame.
        default:
            break;
    }

    // Centred on both axes: the touch conversion relies on it, since it takes
    // the viewport's bottom offset from a y measured from the top.
    const float viewPortWidth = _designResolutionSize.width * _scaleX;
    const float viewPortHeight = _designResolutionSize.height * _scaleY;
    _viewPortRect.setRect((_screenSize.width - viewPortWidth) * 0.5f,
                          (_screenSize.height - viewPortHeight) * 0.5f, viewPortWidth, viewPortHeight);

    Director* director = Director::getInstance();
    // The director gets the design size as adjusted above; the stats label and the GL defaults are
    // then set up again for it.
    director->_winSizeInPoints = getDesignResolutionSize();
    director->createStatsLabel();
    director->setGLDefaultValues();
}

// Viewport and scissor

void GLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    // Points are scaled, then shifted by the viewport origin; the casts truncate. Example: with
    // scale 1.0 and origin x 88, x 10 becomes pixel 98.
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
               static_cast<GLsizei>(h * _scaleY));
}

void GLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
              static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
              static_cast<GLsizei>(h * _scaleY));
}

bool GLViewProtocol::isScissorEnabled() {
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

// The inverse of setScissorInPoints: the GL box in pixels has the offset removed and the scale
// divided out.
Rect GLViewProtocol::getScissorRect() {
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    return Rect((params[0] - _viewPortRect.origin.x) / _scaleX,
                (params[1] - _viewPortRect.origin.y) / _scaleY, params[2] / _scaleX, params[3] / _scaleY);
}

// Touches

Vec2 GLViewProtocol::toDesignPoint(float x, float y) const {
    // The inverse of the viewport mapping: pixel x 98 with origin 88 and scale 1.0 gives design x
    // 10.
    return Vec2((x - _viewPortRect.origin.x) / _scaleX, (y - _viewPortRect.origin.y) / _scaleY);
}

void GLViewProtocol::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        // A begin for an identifier already tracked is ignored, so a repeated begin never takes a
        // second slot.
        if (g_touchIdReorderMap.count(ids[i]) != 0) {
            continue;
        }
        // A sixth finger gets no engine touch, now or when it moves or lifts.
        const int index = takeUnusedIndex();
        if (index == -1) {
            continue;
        }
        // This reference is given up in handleTouchesOfEndOrCancel, or in resetTouchState.
        Touch* touch = new Touch();
        g_touches[index] = touch;
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(index, point.x, point.y);
        g_touchIdReorderMap[ids[i]] = index;
        touchEvent.addTouch(touch);
    }
    // A batch that brought no new touch is not dispatched.
    if (touchEvent.getTouches().empty()) {
        return;
    }
    dispatchTouchEvent(EventTouch::EventCode::BEGAN, touchEvent);
}

void GLViewProtocol::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        // Identifiers without a slot (one that never began, or a sixth finger) are skipped.
        auto found = g_touchIdReorderMap.find(ids[i]);
        if (found == g_touchIdReorderMap.end()) {
            continue;
        }
        const int index = found->second;
        Touch* touch = g_touches[index];
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(index, point.x, point.y);
        touchEvent.addTouch(touch);
    }
    if (touchEvent.getTouches().empty()) {
        return;
    }
    dispatchTouchEvent(EventTouch::EventCode::MOVED, touchEvent);
}

void GLViewProtocol::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLViewProtocol::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLViewProtocol::handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num,
                                                const intptr_t ids[], const float xs[], const float ys[]) {
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        auto found = g_touchIdReorderMap.find(ids[i]);
        if (found == g_touchIdReorderMap.end()) {
            continue;
        }
        const int index = found->second;
        Touch* touch = g_touches[index];
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(index, point.x, point.y);
        touchEvent.addTouch(touch);
        // The slot and the identifier are freed here, while the touch itself stays alive through
        // the dispatch below.
        g_touches[index] = nullptr;
        freeIndex(index);
        g_touchIdReorderMap.erase(found);
    }
    if (touchEvent.getTouches().empty()) {
        return;
    }
    // The list is copied before dispatch, so the releases below do not read the event after the
    // listeners have had it.
    const std::vector<Touch*> endedTouches = touchEvent.getTouches();
    dispatchTouchEvent(eventCode, touchEvent);
    // A touch lives from the dispatch of its beginning to this one, unless a
    // listener kept it.
    for (Touch* touch : endedTouches) {
        touch->release();
    }
}

}  // namespace tessera
