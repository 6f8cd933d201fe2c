/*
 * Wraps a platform view around a GL surface that TEES2Renderer makes at construction, sized in
 * screen pixels, and passes the platform's events on to the engine. layoutSubviews records the
 * surface's backing size and draws at once; the view-to-surface conversions then scale by that
 * size. Touches are scaled to pixels and handed to the director's GL view, but only while
 * _isKeyboardShown is false. Keyboard notifications are observed from didMoveToWindow until
 * destruction. They are moved into the view's frame, turned for the orientation, scaled into
 * design units and dispatched to the IME dispatcher; DidShow and DidHide also set the caret rect
 * and the flag that gates touches.
 */
#include "tessera/2d/platform/ios/TEEAGLView.h"

#include <GLES2/gl2ext.h>

#include <utility>

#include "host/app/Platform.h"
#include "host/log/PlatformLog.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEES2Renderer.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/IMEDispatcher.h"
#include "tessera/foundation/IMEKeyboardNotificationInfo.h"

namespace tessera {

namespace {

// Zero as a depth format asks for no depth-stencil storage and keeps swapBuffers from discarding
// anything.
constexpr GLuint kNoDepthBuffer = 0;

// Null when the director has no GL view; each caller here checks before use.
GLView* directorGLView() {
    return Director::getInstance()->getOpenGLView();
}

// Without a platform the keyboard mapping falls back to the portrait case, which only flips the y
// axis.
host::InterfaceOrientation interfaceOrientation() {
    const host::Platform* platform = host::Platform::current();
    return platform != nullptr ? platform->statusBarOrientation() : host::InterfaceOrientation::Portrait;
}

void swapSizes(host::Rect& rect) {
    std::swap(rect.size.width, rect.size.height);
}

void scaleRect(host::Rect& rect, float scaleX, float scaleY) {
    rect.origin.x *= scaleX;
    rect.origin.y *= scaleY;
    rect.size.width *= scaleX;
    rect.size.height *= scaleY;
}

Rect engineRect(const host::Rect& rect) {
    return Rect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

}  // namespace

TEEAGLView* TEEAGLView::viewWithFrame(const host::Rect& frame) {
    return viewWithFrame(frame, kEAGLColorFormatRGB565);
}

TEEAGLView* TEEAGLView::viewWithFrame(const host::Rect& frame, const std::string& pixelFormat) {
    return viewWithFrame(frame, pixelFormat, kNoDepthBuffer);
}

// Each shorter overload fills one more default, ending with no retained back buffer, no
// multisampling and zero samples.
TEEAGLView* TEEAGLView::viewWithFrame(const host::Rect& frame, const std::string& pixelFormat,
                                      GLuint depthFormat) {
    return viewWithFrame(frame, pixelFormat, depthFormat, false, false, 0);
}

TEEAGLView* TEEAGLView::viewWithFrame(const host::Rect& frame, const std::string& pixelFormat,
                                      GLuint depthFormat, bool preserveBackbuffer, bool multiSampling,
                                      unsigned int numberOfSamples) {
    // The caller receives an autoreleased object, as the header states, rather than one handed
    // over to it outright.
    auto* view =
        new TEEAGLView(frame, pixelFormat, depthFormat, preserveBackbuffer, multiSampling, numberOfSamples);
    view->autorelease();
    return view;
}

TEEAGLView::TEEAGLView(const host::Rect& frame, const std::string& pixelFormat, GLuint depthFormat,
                       bool preserveBackbuffer, bool multiSampling, unsigned int numberOfSamples)
    : host::View(frame),
      _isUseUITextField(true),
      _pixelFormat(pixelFormat),
      _depthFormat(depthFormat),
      _multiSampling(multiSampling),
      _requestedSamples(numberOfSamples),
      _preserveBackbuffer(preserveBackbuffer) {
    // The host::View base is built first, so bounds() already holds the frame when the surface is
    // sized. The content scale is set only afterwards, which is why setupSurface reads the screen
    // scale directly.
    setupSurface();
    // One pixel of the drawable per pixel of the screen.
    setContentScaleFactor(host::Platform::current()->screenScale());
}

TEEAGLView::~TEEAGLView() {
    // Observing starts in didMoveToWindow; without a platform there is no observer to remove.
    if (host::Platform* platform = host::Platform::current()) {
        platform->removeKeyboardObserver(this);
    }
}

void TEEAGLView::setupSurface() {
    host::Platform* platform = host::Platform::current();
    if (platform == nullptr) {
        host::platformAssertionFailure("OpenGL ES 2.O is required.");
    }
    // The drawable has the screen's pixels, the scale this view is given next.
    host::SurfaceRequest drawable;
    // For example, bounds of 320 by 480 points at a screen scale of 2 ask for a 640 by 960
    // drawable.
    drawable.width = static_cast<int>(bounds().size.width * platform->screenScale());
    drawable.height = static_cast<int>(bounds().size.height * platform->screenScale());
    // The colour storage follows convertPixelFormat, so a 16-bit buffer is asked for only with the
    // 565 name.
    drawable.colour = convertPixelFormat(_pixelFormat) == GL_RGB565 ? host::ColourFormat::RGB565
                                                                    : host::ColourFormat::RGBA8;
    // Any nonzero depth format asks for combined depth-stencil storage; its exact value is only
    // passed on to the renderer.
    drawable.depthStencil = _depthFormat != kNoDepthBuffer;
    drawable.retainedBacking = _preserveBackbuffer;
    _renderer = TEES2Renderer::create(_depthFormat, convertPixelFormat(_pixelFormat), _multiSampling,
                                      _requestedSamples, drawable);
    if (_renderer == nullptr) {
        host::platformAssertionFailure("OpenGL ES 2.O is required.");
    }
    // Only when the driver has the extension: calling it blind is an error.
    _discardFramebufferSupported = _renderer->discardFramebuffer() != nullptr;
    // Reports any GL error that the surface setup left pending, tagged with this function's name.
    printPendingGLError(__func__, __LINE__);
}

int TEEAGLView::getWidth() const {
    // The width is cut to whole points before scaling: 320.5 points at scale 2 gives 640 pixels,
    // not 641.
    return static_cast<int>(static_cast<int>(bounds().size.width) * contentScaleFactor());
}

int TEEAGLView::getHeight() const {
    return static_cast<int>(static_cast<int>(bounds().size.height) * contentScaleFactor());
}

void TEEAGLView::swapBuffers() {
    if (_discardFramebufferSupported && _depthFormat != kNoDepthBuffer) {
        // The drawable's own framebuffer names its buffers differently from a
        // framebuffer object; its attachment names are an error there.
        const GLenum depth = _renderer->defaultFramebuffer() == 0 ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
        // Only the depth attachment is discarded, since its contents are not needed after the
        // frame; the colour buffer is kept because present shows it.
        _renderer->discardFramebuffer()(GL_FRAMEBUFFER, 1, &depth);
    }
    _renderer->context()->present();
}

void TEEAGLView::makeCurrent() {
    _renderer->context()->makeCurrent();
}

host::GLSurface* TEEAGLView::context() const {
    return _renderer->context();
}

// The view takes first responder only after becomeFirstResponder has cleared _isUseUITextField,
// which starts true and is set again on resigning.
bool TEEAGLView::canBecomeFirstResponder() {
    return !_isUseUITextField;
}

bool TEEAGLView::becomeFirstResponder() {
    // Cleared before the base call, so canBecomeFirstResponder already answers true while the base
    // runs.
    _isUseUITextField = false;
    return host::View::becomeFirstResponder();
}

bool TEEAGLView::resignFirstResponder() {
    _isUseUITextField = true;
    return host::View::resignFirstResponder();
}

void TEEAGLView::removeFromSuperview() {
    host::View::removeFromSuperview();
}

void TEEAGLView::layoutSubviews() {
    // _size takes the backing size whether or not the framebuffer proved complete, and the
    // view-to-surface conversions scale by it.
    _renderer->resizeFromLayer();
    _size = _renderer->backingSize();
    Director::getInstance()->drawScene();
}

void TEEAGLView::didMoveToWindow() {
    if (host::Platform* platform = host::Platform::current()) {
        platform->addKeyboardObserver(this);
    }
}

GLenum TEEAGLView::convertPixelFormat(const std::string& pixelFormat) const {
    // Compared as whole strings: "EAGLColorFormatRGBA8" and any other name map to GL_RGBA8_OES.
    return pixelFormat == kEAGLColorFormatRGB565 ? GL_RGB565 : GL_RGBA8_OES;
}

host::Point TEEAGLView::convertPointFromViewToSurface(const host::Point& point) const {
    const host::Rect area = bounds();
    // Scales the offset from the bounds' origin by surface pixels per point: with bounds 320 wide
    // starting at x 0 and a surface 640 wide, x 100 becomes 200.
    return host::Point{(point.x - area.origin.x) / area.size.width * _size.width,
                       (point.y - area.origin.y) / area.size.height * _size.height};
}

host::Rect TEEAGLView::convertRectFromViewToSurface(const host::Rect& rect) const {
    const host::Rect area = bounds();
    // The origin goes through the point mapping, which removes the bounds' offset; the size is
    // only scaled, since a length has no offset.
    return host::Rect{convertPointFromViewToSurface(rect.origin),
                      host::Size{rect.size.width * _size.width / area.size.width,
                                 rect.size.height * _size.height / area.size.height}};
}

void TEEAGLView::touchesBegan(const host::TouchSet& touches) {
    // With the keyboard up a touch only ends a text field's editing; no
    // text field exists here, so the touch is dropped.
    if (_isKeyboardShown) {
        return;
    }
    handTouchesToGLView(TouchCall::Begin, touches);
}

// Moves, ends and cancels are dropped just like begins while the keyboard is up.
void TEEAGLView::touchesMoved(const host::TouchSet& touches) {
    if (!_isKeyboardShown) {
        handTouchesToGLView(TouchCall::Move, touches);
    }
}

void TEEAGLView::touchesEnded(const host::TouchSet& touches) {
    if (!_isKeyboardShown) {
        handTouchesToGLView(TouchCall::End, touches);
    }
}

void TEEAGLView::touchesCancelled(const host::TouchSet& touches) {
    if (!_isKeyboardShown) {
        handTouchesToGLView(TouchCall::Cancel, touches);
    }
}

void TEEAGLView::handTouchesToGLView(TouchCall call, const host::TouchSet& touches) const {
    // Fixed arrays of kMaxTouchesPerSet slots; the rest of a larger set is skipped, and count says
    // how many slots hold touches.
    intptr_t ids[kMaxTouchesPerSet] = {};
    float xs[kMaxTouchesPerSet] = {};
    float ys[kMaxTouchesPerSet] = {};
    int count = 0;
    for (const host::Touch& touch : touches) {
        if (count == kMaxTouchesPerSet) {
            break;
        }
        ids[count] = touch.identifier;
        // Points become drawable pixels: a touch at x 100 with content scale 2 is sent as 200.
        xs[count] = touch.location.x * contentScaleFactor();
        ys[count] = touch.location.y * contentScaleFactor();
        ++count;
    }
    // The touches are gathered first; when there is no director GL view, they are dropped.
    GLView* view = directorGLView();
    if (view == nullptr) {
        return;
    }
    switch (call) {
        case TouchCall::Begin:
            view->handleTouchesBegin(count, ids, xs, ys);
            break;
        case TouchCall::Move:
            view->handleTouchesMove(count, ids, xs, ys);
            break;
        case TouchCall::End:
            view->handleTouchesEnd(count, ids, xs, ys);
            break;
        case TouchCall::Cancel:
            view->handleTouchesCancel(count, ids, xs, ys);
            break;
    }
}

void TEEAGLView::insertText(const std::string& text) {
    // The length passed is the string's size in bytes, not in characters.
    IMEDispatcher::getInstance()->dispatchInsertText(text.c_str(), text.size());
}

void TEEAGLView::deleteBackward() {
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
}

void TEEAGLView::onUIKeyboardNotification(const host::KeyboardNotification& notification) {
    // From the window's coordinates into this view's.
    host::Rect begin = notification.begin;
    host::Rect end = notification.end;
    for (host::Rect* rect : {&begin, &end}) {
        rect->origin.x -= frame().origin.x;
        rect->origin.y -= frame().origin.y;
    }
    // viewHeight is replaced below by the width when the axes are swapped for landscape, and the
    // caret is then placed against it.
    const float viewWidth = frame().size.width;
    float viewHeight = frame().size.height;

    switch (interfaceOrientation()) {
        case host::InterfaceOrientation::Portrait:
            // Portrait flips y so it is measured from the bottom: in a view 480 high, a keyboard
            // at y 264 that is 216 high ends up at y 0.
            for (host::Rect* rect : {&begin, &end}) {
                rect->origin.y = viewHeight - rect->origin.y - rect->size.height;
            }
            break;
        case host::InterfaceOrientation::PortraitUpsideDown:
            // Upside down mirrors x across the view's width.
            for (host::Rect* rect : {&begin, &end}) {
                rect->origin.x = viewWidth - (rect->origin.x + rect->size.width);
            }
            break;
        case host::InterfaceOrientation::LandscapeRight:
            for (host::Rect* rect : {&begin, &end}) {
                // Landscape right swaps both the size and the origin, turning the portrait frame's
                // axes into the landscape view's.
                swapSizes(*rect);
                std::swap(rect->origin.x, rect->origin.y);
            }
            // In landscape the visible height is the portrait frame's width.
            viewHeight = viewWidth;
            break;
        case host::InterfaceOrientation::LandscapeLeft:
            for (host::Rect* rect : {&begin, &end}) {
                swapSizes(*rect);
                const float oldX = rect->origin.x;
                rect->origin.x = rect->origin.y;
                // Landscape left also mirrors the new y: in a frame 320 wide, a keyboard at x 158
                // that is 162 wide lands at y 320 - 158 - 162 = 0.
                rect->origin.y = viewWidth - oldX - rect->size.height;
            }
            viewHeight = viewWidth;
            break;
    }

    // Only an exact scale of 2 turns points into pixels; at any other scale, such as 1 or 3, the
    // rects stay in points.
    if (contentScaleFactor() == 2.0f) {
        scaleRect(begin, 2.0f, 2.0f);
        scaleRect(end, 2.0f, 2.0f);
    }

    if (GLView* view = directorGLView()) {
        // A negative viewport origin means the viewport reaches below the view; the rects are then
        // stretched to cover that part.
        const float overflow = view->getViewPortRect().origin.y;
        if (overflow < 0.0f) {
            // For an overflow of -40, begin's y drops by 40 and both heights grow by 40.
            begin.origin.y += overflow;
            begin.size.height -= overflow;
            end.size.height -= overflow;
        }
        // Dividing by the GL view's scale gives design-resolution units: at a scale of 2, a
        // keyboard 432 pixels high becomes 216.
        scaleRect(begin, 1.0f / view->getScaleX(), 1.0f / view->getScaleY());
        scaleRect(end, 1.0f / view->getScaleX(), 1.0f / view->getScaleY());
    }

    IMEKeyboardNotificationInfo info;
    info.begin = engineRect(begin);
    info.end = engineRect(end);
    info.duration = static_cast<float>(notification.duration);

    IMEDispatcher* dispatcher = IMEDispatcher::getInstance();
    switch (notification.kind) {
        case host::KeyboardNotification::Kind::WillShow:
            dispatcher->dispatchKeyboardWillShow(info);
            break;
        case host::KeyboardNotification::Kind::DidShow:
            dispatcher->dispatchKeyboardDidShow(info);
            _caretRect = end;
            // Converts the keyboard's top back to a distance from the top and lifts it by the
            // small font size. With viewHeight 480 and end at y 0 and 216 high, the caret sits at
            // y 480 - (216 + 12) = 252, with zero height.
            _caretRect.origin.y = viewHeight - (end.origin.y + end.size.height + kSmallSystemFontSize);
            _caretRect.size.height = 0.0f;
            // Set after the dispatch, so touches are dropped from here until DidHide.
            _isKeyboardShown = true;
            break;
        case host::KeyboardNotification::Kind::WillHide:
            dispatcher->dispatchKeyboardWillHide(info);
            break;
        case host::KeyboardNotification::Kind::DidHide:
            // The caret is cleared before the dispatch, and the touch gate is opened after it.
            _caretRect = host::Rect{};
            dispatcher->dispatchKeyboardDidHide(info);
            _isKeyboardShown = false;
            break;
    }
}

}  // namespace tessera
