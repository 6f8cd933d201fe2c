/*
 * Checks TEEAGLView over the headless platform's 4-inch phone screen at scale 2. The fixture wraps
 * the view in the director's GLView with a 1136 by 640 design and records each touch callback as
 * 'phase id@x,y', using the engine's touch id and the rounded design location. The tests cover the
 * drawable's size and point conversion, presenting, touch forwarding and its ten-touch limit, and
 * touches and the caret while the keyboard is shown. The rest cover focus, the exit when no GL
 * surface can be made, and a run on a real shared GL surface.
 */
#include "tessera/2d/platform/ios/TEEAGLView.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "host/headless/HeadlessBackend.h"
#include "support/gl/GLTestSurface.h"
#include "support/host/FakeGLSurface.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEES2Renderer.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchAllAtOnce.h"
#include "tessera/foundation/Touch.h"

namespace {

using tessera::TEEAGLView;
using tessera::Vec2;

constexpr GLuint kDepth24Stencil8 = GL_DEPTH24_STENCIL8_OES;

// Builds a host touch with the platform's own id at a point given in view points.
host::Touch touchAt(intptr_t id, float x, float y) {
    return host::Touch{id, host::Point{x, y}};
}

// The shell's view over the 4-inch screen, wrapped in the director's GL view
// with the game's design resolution and projection, and a listener noting
// every touch event.
class TEEAGLViewTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        view = TEEAGLView::viewWithFrame(platform->screenBounds(), TEEAGLView::kEAGLColorFormatRGB565,
                                         kDepth24Stencil8, false, false, 0);
        glView = tessera::GLView::createWithEAGLView(view);
        director->setOpenGLView(glView);
        // With SHOW_ALL and a design equal to the pixel size, design units match pixels one to
        // one, with y flipped.
        glView->setDesignResolutionSize(1136.0f, 640.0f, tessera::ResolutionPolicy::SHOW_ALL);
        director->setProjection(tessera::Director::Projection::_2D);
        auto* listener = tessera::EventListenerTouchAllAtOnce::create();
        const auto note = [this](const char* phase) {
            // Each callback receives every touch of one phase and records them as a single entry.
            return [this, phase](const std::vector<tessera::Touch*>& touches, tessera::Event*) {
                std::string entry = phase;
                for (tessera::Touch* touch : touches) {
                    const Vec2 point = touch->getLocation();
                    entry += " " + std::to_string(touch->getId()) + "@" +
                             std::to_string(std::lround(point.x)) + "," +
                             std::to_string(std::lround(point.y));
                }
                seen.push_back(entry);
            };
        };
        listener->onTouchesBegan = note("began");
        listener->onTouchesMoved = note("moved");
        listener->onTouchesEnded = note("ended");
        listener->onTouchesCancelled = note("cancelled");
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    TEEAGLView* view = nullptr;
    tessera::GLView* glView = nullptr;
    std::vector<std::string> seen;
};

TEST_F(TEEAGLViewTest, HasTheScreensPixelsAsItsDrawable) {
    EXPECT_FLOAT_EQ(view->getContentScaleFactor(), 2.0f);
    // The screen in points times the scale of 2 gives 1136 by 640 pixels.
    EXPECT_EQ(view->getWidth(), 1136);
    EXPECT_EQ(view->getHeight(), 640);
    EXPECT_EQ(view->context()->getBackingWidth(), 1136);
    EXPECT_EQ(view->context()->getBackingHeight(), 640);

    view->layoutSubviews();

    EXPECT_FLOAT_EQ(view->surfaceSize().width, 1136.0f);
    EXPECT_FLOAT_EQ(view->surfaceSize().height, 640.0f);
    // View points are doubled into surface pixels, so (568, 160) becomes (1136, 320).
    const host::Point corner = view->convertPointFromViewToSurface(host::Point{568.0f, 160.0f});
    EXPECT_FLOAT_EQ(corner.x, 1136.0f);
    EXPECT_FLOAT_EQ(corner.y, 320.0f);
    EXPECT_EQ(view->convertPixelFormat(TEEAGLView::kEAGLColorFormatRGB565), static_cast<GLenum>(GL_RGB565));
    EXPECT_EQ(view->convertPixelFormat(TEEAGLView::kEAGLColorFormatRGBA8), static_cast<GLenum>(GL_RGBA8_OES));
}

TEST_F(TEEAGLViewTest, PresentsThroughItsSurface) {
    view->swapBuffers();
    view->swapBuffers();
    // The context is the fixture's fake surface, which counts one present per swapBuffers.
    EXPECT_EQ(static_cast<testing_support::FakeGLSurface*>(view->context())->presents, 2);
}

TEST_F(TEEAGLViewTest, HandsTouchesToTheGLViewInPixelsWhichPlacesThemInTheDesign) {
    // Point (100, 50) is pixel (200, 100), and the GL view flips y against the 640 high design to
    // give 200,540; platform id 11 is replaced by the GL view's slot 0.
    view->touchesBegan({touchAt(11, 100.0f, 50.0f)});
    view->touchesMoved({touchAt(11, 110.0f, 60.0f)});
    view->touchesEnded({touchAt(11, 120.0f, 70.0f)});
    // (0, 320) is pixel (0, 640), which becomes design 0,0; id 12 gets slot 0 again because 11 has
    // ended.
    view->touchesBegan({touchAt(12, 0.0f, 320.0f)});
    view->touchesCancelled({touchAt(12, 0.0f, 320.0f)});

    EXPECT_EQ(seen, std::vector<std::string>({"began 0@200,540", "moved 0@220,520", "ended 0@240,500",
                                              "began 0@0,0", "cancelled 0@0,0"}));
}

TEST_F(TEEAGLViewTest, PassesAtMostTenTouchesOfASet) {
    // Ids 1 to 4 take slots 0 to 3.
    view->touchesBegan({touchAt(1, 1, 1), touchAt(2, 1, 1), touchAt(3, 1, 1), touchAt(4, 1, 1)});
    seen.clear();
    // Ten touches the GL view already tracks, then a new one: beyond the tenth,
    // it never reaches the GL view, which would otherwise give it the fifth slot.
    host::TouchSet crowd;
    for (int index = 0; index < 10; ++index) {
        crowd.push_back(touchAt(1 + index % 4, 1, 1));
    }
    crowd.push_back(touchAt(99, 1, 1));

    view->touchesBegan(crowd);
    EXPECT_TRUE(seen.empty());

    view->touchesBegan({touchAt(99, 1, 1)});
    // Sent alone, 99 takes the fifth slot, id 4, and pixel (2, 2) becomes design 2,638.
    EXPECT_EQ(seen, std::vector<std::string>({"began 4@2,638"}));
}

TEST_F(TEEAGLViewTest, KeepsTouchesFromTheEngineWhileTheKeyboardIsShown) {
    view->touchesBegan({touchAt(1, 10, 10)});
    // Touch 1 began before the keyboard, so it keeps slot 0 even though its move and end are
    // withheld later.
    view->onUIKeyboardNotification({host::KeyboardNotification::Kind::DidShow, {}, {}, 0.25});
    ASSERT_TRUE(view->isKeyboardShown());

    // While the keyboard is shown, the view passes no begins, moves or ends to the engine.
    view->touchesBegan({touchAt(2, 10, 10)});
    view->touchesMoved({touchAt(1, 20, 20)});
    view->touchesEnded({touchAt(1, 20, 20)});
    view->onUIKeyboardNotification({host::KeyboardNotification::Kind::DidHide, {}, {}, 0.25});
    // Once the keyboard is hidden touches flow again; 3 gets slot 1 because touch 1's end never
    // reached the GL view.
    view->touchesBegan({touchAt(3, 10, 10)});

    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(seen, std::vector<std::string>({"began 0@20,620", "began 1@20,620"}));
}

TEST_F(TEEAGLViewTest, PlacesTheCaretAboveTheKeyboardCountingTheViewportsOverflow) {
    // Twice the design in each direction fills the width and overflows the
    // height by 80 pixels at each edge.
    glView->setDesignResolutionSize(568.0f, 400.0f, tessera::ResolutionPolicy::NO_BORDER);
    // NO_BORDER scales by the larger ratio, max(1136/568, 640/400) = 2, so the 400 high design
    // becomes 800 pixels placed at (640 - 800) / 2 = -80.
    ASSERT_FLOAT_EQ(glView->getViewPortRect().origin.y, -80.0f);
    platform->setStatusBarOrientation(host::InterfaceOrientation::Portrait);

    view->onUIKeyboardNotification(
        {host::KeyboardNotification::Kind::DidShow, {{0, 320}, {568, 120}}, {{0, 200}, {568, 120}}, 0.25});

    const host::Rect caret = view->caretRect();
    EXPECT_FLOAT_EQ(caret.origin.x, 0.0f);
    // The caret top is the 320 point view height less 160 and one small system font size; the
    // caret spans the full width and has no height.
    EXPECT_FLOAT_EQ(caret.origin.y, 320.0f - (160.0f + TEEAGLView::kSmallSystemFontSize));
    EXPECT_FLOAT_EQ(caret.size.width, 568.0f);
    EXPECT_FLOAT_EQ(caret.size.height, 0.0f);
}

TEST_F(TEEAGLViewTest, TakesTheKeyboardFocusWhenTheGLViewOpensTheKeyboard) {
    // The view refuses focus until the GL view opens the keyboard, and refuses it again after the
    // keyboard closes.
    EXPECT_FALSE(view->canBecomeFirstResponder());

    glView->setIMEKeyboardState(true);
    EXPECT_EQ(platform->firstResponder(), view);

    glView->setIMEKeyboardState(false);
    EXPECT_EQ(platform->firstResponder(), nullptr);
    EXPECT_FALSE(view->canBecomeFirstResponder());
}

TEST(TEEAGLViewDeathTest, EndsTheProgramThroughTheAssertionHandlerWithoutGL) {
    host::FakeClock clock;
    host::HeadlessBackend::Options options;
    options.clock = &clock;
    // Every surface request yields a null surface, so no GL context can be made.
    options.surfaceFactory = [](const host::SurfaceRequest&) { return std::unique_ptr<host::GLSurface>(); };
    host::Platform platform(std::make_unique<host::HeadlessBackend>(std::move(options)),
                            host::DeviceProfile::fourInchPhone());

    // EXPECT_EXIT runs the call in a child process, which must exit with code 1 and print the
    // assertion message.
    EXPECT_EXIT(TEEAGLView::viewWithFrame(platform.screenBounds()), ::testing::ExitedWithCode(1),
                "Assertion failure: OpenGL ES 2.O is required.");
}

class TEEAGLViewOnGLTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The real shared surface must exist before the platform is rebuilt on it, and the base
        // SetUp's fake-surface platform is dropped first.
        ASSERT_NE(testing_support::sharedGLSurface(), nullptr);
        platform.reset();
        platform = testing_support::makeTestPlatform(clock, testing_support::TestSurfaces::Shared);
    }
};

TEST_F(TEEAGLViewOnGLTest, DiscardsTheDrawablesDepthWithItsOwnNamesAndLeavesNoGLError) {
    TEEAGLView* view = TEEAGLView::viewWithFrame(platform->screenBounds(), TEEAGLView::kEAGLColorFormatRGB565,
                                                 kDepth24Stencil8, false, false, 0);
    view->retain();
    view->makeCurrent();
    view->layoutSubviews();
    // Errors left by setup are drained so the final check sees only what the clear and swapBuffers
    // raise.
    while (glGetError() != GL_NO_ERROR) {
    }

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // swapBuffers discards the drawable's depth and must raise no GL error doing so.
    view->swapBuffers();

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    view->release();
}

}  // namespace
