#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "host/gl/GLSurface.h"
#include "host/ui/Geometry.h"
#include "host/ui/KeyboardNotification.h"
#include "host/ui/View.h"
#include "tessera/2d/platform/ios/EAGLViewProtocol.h"
#include "tessera/foundation/Size.h"

namespace tessera {

class TEES2Renderer;

// The engine's view on the platform: it draws through its renderer's GL
// surface, presents each frame, hands its touches to the director's GL view
// and its typed text to the IME dispatcher, and turns the keyboard's
// notifications into the engine's.
class TEEAGLView : public EAGLViewProtocol, public host::View, public host::KeyboardObserver {
public:
    static constexpr const char* kEAGLColorFormatRGB565 = "EAGLColorFormat565";
    static constexpr const char* kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
    // Touches beyond this many in one set are ignored.
    static constexpr int kMaxTouchesPerSet = 10;
    // The platform's small system font, which the caret sits above.
    static constexpr float kSmallSystemFontSize = 12.0f;

    // RGB565, no depth buffer, no retained back buffer, no multisampling.
    static TEEAGLView* viewWithFrame(const host::Rect& frame);
    static TEEAGLView* viewWithFrame(const host::Rect& frame, const std::string& pixelFormat);
    static TEEAGLView* viewWithFrame(const host::Rect& frame, const std::string& pixelFormat,
                                     GLuint depthFormat);
    // Autoreleased. Without a GL surface the program ends through the
    // platform's assertion handler.
    static TEEAGLView* viewWithFrame(const host::Rect& frame, const std::string& pixelFormat,
                                     GLuint depthFormat, bool preserveBackbuffer, bool multiSampling,
                                     unsigned int numberOfSamples);

    ~TEEAGLView() override;

    // The drawable's size in pixels: the bounds times the content scale.
    int getWidth() const override;
    int getHeight() const override;
    float getContentScaleFactor() const override { return contentScaleFactor(); }
    void swapBuffers() override;
    void makeCurrent() override;
    bool canBecomeFirstResponder() override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void removeFromSuperview() override;

    // Takes the drawable's storage and draws a frame at once, so a new size
    // never shows stale content.
    void layoutSubviews() override;
    void didMoveToWindow() override;

    void touchesBegan(const host::TouchSet& touches) override;
    void touchesMoved(const host::TouchSet& touches) override;
    void touchesEnded(const host::TouchSet& touches) override;
    void touchesCancelled(const host::TouchSet& touches) override;

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    const host::Rect& caretRect() const { return _caretRect; }

    void onKeyboardNotification(const host::KeyboardNotification& notification) override {
        onUIKeyboardNotification(notification);
    }
    void onUIKeyboardNotification(const host::KeyboardNotification& notification);

    GLenum convertPixelFormat(const std::string& pixelFormat) const;
    host::Point convertPointFromViewToSurface(const host::Point& point) const;
    host::Rect convertRectFromViewToSurface(const host::Rect& rect) const;

    const Size& surfaceSize() const { return _size; }
    const std::string& pixelFormat() const { return _pixelFormat; }
    GLuint depthFormat() const { return _depthFormat; }
    host::GLSurface* context() const;
    bool multiSampling() const { return _multiSampling; }
    void setMultiSampling(bool multiSampling) { _multiSampling = multiSampling; }
    bool isKeyboardShown() const { return _isKeyboardShown; }

private:
    enum class TouchCall { Begin, Move, End, Cancel };

    TEEAGLView(const host::Rect& frame, const std::string& pixelFormat, GLuint depthFormat,
               bool preserveBackbuffer, bool multiSampling, unsigned int numberOfSamples);
    void setupSurface();
    void handTouchesToGLView(TouchCall call, const host::TouchSet& touches) const;

    bool _isUseUITextField = false;
    std::string _pixelFormat;
    GLuint _depthFormat = 0;
    bool _multiSampling = false;
    unsigned int _requestedSamples = 0;
    bool _preserveBackbuffer = false;
    Size _size;
    std::unique_ptr<TEES2Renderer> _renderer;
    bool _discardFramebufferSupported = false;
    bool _isKeyboardShown = false;
    host::Rect _caretRect;
};

}  // namespace tessera
