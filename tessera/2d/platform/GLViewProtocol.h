#pragma once

#include <cstdint>
#include <string>

#include "tessera/foundation/EventTouch.h"
#include "tessera/foundation/Rect.h"
#include "tessera/foundation/Size.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

// How the design resolution is fitted into the frame.
enum class ResolutionPolicy : int32_t {
    // Both axes stretched to the frame.
    EXACT_FIT = 0,
    // The frame filled; the design space overflows on one axis.
    NO_BORDER = 1,
    // The whole design space shown, with bars on one axis.
    SHOW_ALL = 2,
    // The design width follows the frame's aspect.
    FIXED_HEIGHT = 3,
    // The design height follows the frame's aspect.
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

// The platform-independent half of the GL view: the frame size in pixels, the
// design resolution the game is laid out in, the policy that fits one to the
// other, and the scale and viewport that result. It turns the platform's touches
// into engine touches in design coordinates and dispatches them.
//
// At most five fingers are tracked, in slots that belong to the process and
// outlive any one view.
class GLViewProtocol {
public:
    GLViewProtocol() = default;
    virtual ~GLViewProtocol() = default;
    GLViewProtocol(const GLViewProtocol&) = delete;
    GLViewProtocol& operator=(const GLViewProtocol&) = delete;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;

    // The director calls it at the start of every drawn frame; nothing to poll here.
    virtual void pollInputEvents() {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    // Sets the design resolution to the frame size too; scale, viewport and
    // policy stay as they are.
    virtual void setFrameSize(float width, float height);

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // Nothing happens when either dimension is 0.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    // Design points to pixels of the frame, truncated toward zero.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect();

    virtual void setViewName(const std::string& viewName) { _viewName = viewName; }

    // The platform's touches: stable identifiers and positions in pixels of
    // the frame, origin at the top left, y downwards.
    virtual void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);

    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Forgets every finger and frees every slot, releasing the live touches.
    // For tests, which must not inherit a finger from the one before.
    static void resetTouchState();

protected:
    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, const intptr_t ids[],
                                    const float xs[], const float ys[]);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;

private:
    Vec2 toDesignPoint(float x, float y) const;
};

}  // namespace tessera
