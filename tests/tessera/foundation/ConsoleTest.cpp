/*
 * Tests the console's commands, which the fixture calls directly on the test thread with a socket
 * pair standing in for a client. Some commands answer at once, as they would on the console's
 * thread. Others queue work that runs at the next step on the main thread, where touches are
 * dispatched and director state is changed. A second group feeds raw bytes to a ConsoleSession and
 * checks that replies and prompts come out in order. A third group uses a real GL context to list
 * and flush a cached texture.
 */
#include "tessera/foundation/Console.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/ConsoleSession.h"
#include "tessera/foundation/DisplayLinkDirector.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Touch.h"

namespace {

using namespace std::string_literals;
using tessera::Console;
using tessera::Director;
using tessera::Vec2;
using testing_support::StdoutCapture;

// The prompt ends in a NUL byte. The "s" suffix keeps that byte in the string, where a plain C
// string literal would end at it.
const std::string kPrompt = "> \0"s;
const std::string kInvalidTouch = "touch: invalid arguments.\n";

// One phase of one simulated finger, as a listener saw it.
struct SeenTouch {
    // 'b', 'm' or 'e', standing for begin, move and end.
    char phase;
    Vec2 point;
    int id;

    bool operator==(const SeenTouch& other) const {
        return phase == other.phase && point.equals(other.point) && id == other.id;
    }
};

// Lets gtest print touch paths when a comparison fails.
std::ostream& operator<<(std::ostream& out, const SeenTouch& seen) {
    return out << seen.phase << "(" << seen.point.x << ", " << seen.point.y << ") #" << seen.id;
}

// The touches of one finger: a begin at `from`, the moves, an end at `to`.
std::vector<SeenTouch> fingerPath(const Vec2& from, const std::vector<Vec2>& moves, const Vec2& to) {
    // Every touch in the path carries id 0, which assumes the simulated finger is the only one
    // down.
    std::vector<SeenTouch> path{{'b', from, 0}};
    for (const Vec2& move : moves) {
        path.push_back({'m', move, 0});
    }
    path.push_back({'e', to, 0});
    return path;
}

class ConsoleTest : public testing_support::ConsoleFixture {
protected:
    // A view whose design points are its pixels, with a listener that records
    // every touch.
    void installViewAndListen() {
        installView();
        auto* listener = tessera::EventListenerTouchOneByOne::create();
        // Builds a recording handler for a given phase. The begin handler is written separately
        // because it has to return a bool.
        const auto note = [this](char phase) {
            return [this, phase](tessera::Touch* touch, tessera::Event*) {
                touches.push_back({phase, touch->getPoint(), touch->getId()});
            };
        };
        listener->onTouchBegan = [this](tessera::Touch* touch, tessera::Event*) {
            touches.push_back({'b', touch->getPoint(), touch->getId()});
            // Returning true claims the touch; the tests expect this listener to then receive the
            // touch's moves and its end.
            return true;
        };
        listener->onTouchMoved = note('m');
        listener->onTouchEnded = note('e');
        // A listener with fixed priority needs no node in the scene to receive touches.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    // Steps until a simulated finger lifts, within a bound.
    void stepUntilAFingerLifts() {
        // The bound makes a swipe that never ends fail the test instead of hanging it.
        for (int stepped = 0; stepped < 1000 && (touches.empty() || touches.back().phase != 'e'); ++stepped) {
            step();
        }
    }

    tessera::DisplayLinkDirector* displayLinkDirector() {
        // Assumes the fixture's director is a DisplayLinkDirector, which is the type that reports
        // whether its animation is stopped.
        return static_cast<tessera::DisplayLinkDirector*>(director);
    }

    std::vector<SeenTouch> touches;
};

TEST_F(ConsoleTest, HelpListsTheCommandsInNameOrderWithTheirHelpTexts) {
    run("help");
    // The reply is sent at once, with no step, and lists the commands sorted by name. The header
    // carries a NUL byte of its own.
    EXPECT_EQ(
        takeReply(),
        "\nAvailable commands:\n\0"s
        "\tconfig\t\t\tPrint the Configuration object\n"
        "\tdebugmsg\t\tWhether or not to forward the debug messages on the console. Args: [on | off]\n"
        "\tdirector\t\tdirector commands, type -h or [director help] to list supported directives\n"
        "\texit\t\t\tClose connection to the console\n"
        "\tfileutils\t\tFlush or print the FileUtils info. Args: [flush | ] \n"
        "\tfps\t\t\tTurn on / off the FPS. Args: [on | off] \n"
        "\thelp\t\t\tPrint this message\n"
        "\tprojection\t\tChange or print the current projection. Args: [2d | 3d]\n"
        "\tresolution\t\tChange or print the window resolution. Args: [width height resolution_policy | ]\n"
        "\tscenegraph\t\tPrint the scene graph\n"
        "\ttexture\t\t\tFlush or print the TextureCache info. Args: [flush | ] \n"
        "\ttouch\t\t\tsimulate touch event via console, type -h or [touch help] to list supported "
        "directives\n"
        "\tupload\t\t\tupload file. Args: [filename base64_encoded_data]\n");
}

TEST_F(ConsoleTest, DirectiveListsAreAnsweredAtOnce) {
    const std::string directorDirectives =
        "available director directives:\n"
        "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
        "\tend, exit this app.\n"
        "\tresume, resume all scheduled timers\n"
        "\tstop, Stops the animation. Nothing will be drawn.\n"
        "\tstart, Restart the animation again, Call this function only if [director stop] was called "
        "earlier\n";
    const std::string touchDirectives =
        "available touch directives:\n"
        "\ttap x y: simulate touch tap at (x,y)\n"
        "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";
    // "help" and "-h" must give the same directive list, and it comes without a step.
    for (const char* asking : {"help", "-h"}) {
        run("director", asking);
        EXPECT_EQ(takeReply(), directorDirectives) << asking;
        run("touch", asking);
        EXPECT_EQ(takeReply(), touchDirectives) << asking;
    }
}

// Refused on the console's thread with the reply, or silently, and nothing is
// left for the main thread to do.
TEST_F(ConsoleTest, BadArgumentsAreRefusedAtOnceAndChangeNothing) {
    installViewAndListen();
    struct Case {
        const char* command;
        const char* arguments;
        std::string reply;
    };
    // This refusal has no trailing line feed, unlike the others.
    const std::string unsupported = "Unsupported argument: 'clear'. Supported arguments: 'flush' or nothing";
    // Touch arguments are parsed strictly: exactly one space between numbers, nothing after the
    // last number, no units, and no NaN. An unknown directive, an unknown resolution policy, a
    // negative or out-of-range size, or non-numeric text is dropped without a reply.
    const Case cases[] = {
        {"debugmsg", "maybe", "Debug message is: off\n"},
        {"fileutils", "clear", unsupported},
        {"texture", "clear", unsupported},
        {"projection", "4d", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
        {"touch", "tap 10", kInvalidTouch},
        {"touch", "tap 10 20 30", kInvalidTouch},
        {"touch", "tap ten 20", kInvalidTouch},
        {"touch", "tap 10 20px", kInvalidTouch},
        {"touch", "tap  10 20", kInvalidTouch},
        {"touch", "tap 10 20 ", kInvalidTouch},
        {"touch", "tap nan 20", kInvalidTouch},
        {"touch", "swipe 0 0 10", kInvalidTouch},
        {"touch", "poke 10 20", ""},
        {"touch", "", ""},
        {"director", "reboot", ""},
        {"resolution", "-960 640 2", ""},
        {"resolution", "960 640 6", ""},
        {"resolution", "960 640 -1", ""},
        {"resolution", "99999999999 640 2", ""},
        {"resolution", "wide", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.arguments);
        run(c.command, c.arguments);
        EXPECT_EQ(takeReply(), c.reply);
        // A step after each command must produce no further reply, which shows the refused command
        // queued no work.
        step();
        EXPECT_EQ(takeReply(), "");
    }
    EXPECT_TRUE(touches.empty());
    // These are the view's starting size, the default 3D projection and the running state, all
    // unchanged by the refused commands.
    EXPECT_TRUE(director->getOpenGLView()->getDesignResolutionSize().equals(tessera::Size(1136.0f, 640.0f)));
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    EXPECT_FALSE(director->isPaused());
}

// The console's work waits for the main thread; it runs there even while the
// director is paused or its animation stopped, so the console can undo both.
TEST_F(ConsoleTest, DirectorDirectivesTakeEffectAtTheNextStepEvenWhilePausedOrStopped) {
    // The pause takes effect only at the next step. Resume also goes through a step even though
    // the director is paused by then.
    run("director", "pause");
    EXPECT_FALSE(director->isPaused());
    step();
    EXPECT_TRUE(director->isPaused());
    run("director", "resume");
    step();
    EXPECT_FALSE(director->isPaused());

    run("director", "stop");
    EXPECT_FALSE(displayLinkDirector()->isAnimationStopped());
    step();
    EXPECT_TRUE(displayLinkDirector()->isAnimationStopped());
    run("director", "start");
    step();
    EXPECT_FALSE(displayLinkDirector()->isAnimationStopped());
}

TEST_F(ConsoleTest, DirectorEndPurgesTheDirectorAtTheNextStep) {
    tessera::Scene* scene = tessera::Scene::create();
    // Retained so the scene can still be queried after the end directive purges the director.
    scene->retain();
    director->runWithScene(scene);
    // Two steps let runWithScene take effect so the scene is running before "end" arrives.
    steps(2);
    run("director", "end");
    EXPECT_TRUE(scene->isRunning());
    step();
    EXPECT_FALSE(scene->isRunning());
    scene->release();
}

TEST_F(ConsoleTest, FPSAndProjectionAreSetAndReportedOnTheMainThread) {
    installView();
    // Reporting the FPS state is main-thread work, so nothing is sent until the step.
    run("fps");
    EXPECT_EQ(takeReply(), "");
    step();
    EXPECT_EQ(takeReply(), "FPS is: off\n");

    run("fps", "on");
    EXPECT_FALSE(director->isDisplayStats());
    step();
    EXPECT_TRUE(director->isDisplayStats());
    // The query is queued before "off", so it still reports "on" when both run in the same step.
    run("fps");
    run("fps", "off");
    step();
    EXPECT_EQ(takeReply(), "FPS is: on\n");
    EXPECT_FALSE(director->isDisplayStats());

    run("projection", "2d");
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    step();
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
    run("projection");
    step();
    EXPECT_EQ(takeReply(), "Current projection: 2d\n");
    // A projection set outside the console is reported as "custom".
    director->setProjection(Director::Projection::CUSTOM);
    run("projection");
    step();
    EXPECT_EQ(takeReply(), "Current projection: custom\n");
}

TEST_F(ConsoleTest, ResolutionIsReportedAndSetOnTheMainThread) {
    installView();
    run("resolution");
    EXPECT_EQ(takeReply(), "");
    step();
    // The starting report shows resolution policy 5, which comes from installView.
    EXPECT_EQ(takeReply(),
              "Window Size:\n\t1136 x 640 (points)\n\t1136 x 640 (pixels)\n\t1136 x 640 (design resolution)\n"
              "Resolution Policy: 5\nVisible Rect:\n\torigin: 0 x 0\n\tsize: 1136 x 640\n");

    // Width, height and policy are applied to the view only at the step.
    run("resolution", "480 320 2");
    EXPECT_TRUE(director->getWinSize().equals(tessera::Size(1136.0f, 640.0f)));
    step();
    EXPECT_TRUE(director->getWinSize().equals(tessera::Size(480.0f, 320.0f)));
    run("resolution");
    step();
    EXPECT_EQ(takeReply(),
              "Window Size:\n\t480 x 320 (points)\n\t480 x 320 (pixels)\n\t480 x 320 (design resolution)\n"
              "Resolution Policy: 2\nVisible Rect:\n\torigin: 0 x 0\n\tsize: 480 x 320\n");
}

TEST_F(ConsoleTest, ConfigAndSceneGraphAreSentFromTheMainThreadWithThePrompt) {
    run("scenegraph");
    step();
    // With no running scene there is nothing to list, so the reply is just the count and the
    // prompt.
    EXPECT_EQ(takeReply(), "\nTotal Nodes: 0\n" + kPrompt) << "no running scene";

    tessera::Scene* scene = tessera::Scene::create();
    tessera::Node* parent = tessera::Node::create();
    tessera::Node* child = tessera::Node::create();
    tessera::Node* sibling = tessera::Node::create();
    parent->setTag(1);
    child->setTag(2);
    sibling->setTag(3);
    scene->addChild(parent);
    parent->addChild(child);
    scene->addChild(sibling);
    director->runWithScene(scene);
    steps(2);

    run("scenegraph");
    run("config");
    EXPECT_EQ(takeReply(), "");
    step();
    // The dump nests one dash per level below the scene and counts the scene too, giving 4 nodes.
    // The scene graph and config dumps each carry their own prompt and arrive in queue order.
    EXPECT_EQ(takeReply(), "\n " + scene->description() + "\n- " + parent->description() + "\n-- " +
                               child->description() + "\n- " + sibling->description() + "\nTotal Nodes: 4\n" +
                               kPrompt + tessera::Configuration::getInstance()->getInfo() + kPrompt);
}

TEST_F(ConsoleTest, FileUtilsAreListedAndFlushedOnTheMainThread) {
    std::string folder = ::testing::TempDir() + "tessera-console-XXXXXX";
    // mkdtemp fills in the X's in place, which is why it gets the string's writable buffer.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    // XDG_DATA_HOME is pointed at the temp folder, which the reply then shows as the writable path
    // plus "/tessera/".
    testing_support::ScopedEnvironment documents("XDG_DATA_HOME", folder.c_str());
    std::ofstream(folder + "/probe.png") << "probe";
    tessera::FileUtils* fileUtils = tessera::FileUtils::getInstance();
    fileUtils->setSearchPaths({folder + "/"});
    // Resolving the file puts one entry in the full-path cache, which the listing and the flush
    // then show.
    const std::string fullPath = fileUtils->fullPathForFilename("probe.png");
    ASSERT_EQ(fullPath, folder + "/probe.png");

    run("fileutils");
    step();
    const std::string reply = takeReply();
    EXPECT_EQ(reply.rfind("\nSearch Paths:\n" + folder + "/\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("\nWriteble Path:\n" + folder + "/tessera/\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\nFull Path Cache:\nprobe.png -> " + fullPath + "\n" + kPrompt), std::string::npos)
        << reply;

    run("fileutils", "flush");
    // The flush waits for the main thread, so the cached entry is still there before the step.
    EXPECT_EQ(fileUtils->getFullPathCache().size(), 1u);
    step();
    EXPECT_TRUE(fileUtils->getFullPathCache().empty());
    std::filesystem::remove_all(folder);
}

TEST_F(ConsoleTest, ATapBeginsAndEndsOneFingerAtThePointOnTheMainThread) {
    installViewAndListen();
    run("touch", "tap 10 20");
    EXPECT_TRUE(touches.empty());
    step();
    // A tap is a begin and an end at the same point, with no moves.
    EXPECT_EQ(touches, fingerPath(Vec2(10.0f, 20.0f), {}, Vec2(10.0f, 20.0f)));
}

// The other coordinate follows the straight line between the ends; with equal
// distances the moves go along y.
TEST_F(ConsoleTest, ASwipeMovesOneUnitAtATimeAlongTheLongerDistance) {
    installViewAndListen();
    struct Case {
        const char* arguments;
        std::vector<SeenTouch> path;
    };
    // Each move advances one unit along the longer axis. From (0,0) to (4,2) the x steps are 1 and
    // y rises by 2/4 = 0.5 per move. From (5,5) to (4,2), y is longer, so y falls by 1 and x by
    // 1/3. Equal distances of 2 give one move at (1,1). A distance under one unit gives no moves
    // at all.
    const Case cases[] = {
        {"swipe 0 0 10 0",
         fingerPath(Vec2(0, 0), {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
                    Vec2(10, 0))},
        {"swipe 0 0 4 2", fingerPath(Vec2(0, 0), {{1, 0.5f}, {2, 1}, {3, 1.5f}}, Vec2(4, 2))},
        {"swipe 5 5 4 2",
         fingerPath(Vec2(5, 5), {{5.0f - 1.0f / 3.0f, 4}, {5.0f - 2.0f / 3.0f, 3}}, Vec2(4, 2))},
        {"swipe 0 0 2 2", fingerPath(Vec2(0, 0), {{1, 1}}, Vec2(2, 2))},
        {"swipe 3 3 3.5 3", fingerPath(Vec2(3, 3), {}, Vec2(3.5f, 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        touches.clear();
        run("touch", c.arguments);
        step();
        EXPECT_EQ(touches, c.path);
        EXPECT_EQ(takeReply(), "");
    }
}

// strtod reads "inf" and "1e30" as numbers; unclamped, such a swipe would
// never end.
TEST_F(ConsoleTest, HugeAndInfiniteCoordinatesAreClamped) {
    installViewAndListen();
    const float edge = Console::kMaxTouchCoordinate;
    struct Case {
        const char* arguments;
        Vec2 from;
        Vec2 to;
        size_t moves;
    };
    // The move count is one less than the distance in units: 4095 from 0 to the edge and 8191 from
    // edge to edge, and the finger always begins and ends at the clamped points.
    const Case cases[] = {
        {"tap 1e9 -inf", Vec2(edge, -edge), Vec2(edge, -edge), 0},
        {"swipe 0 0 inf 0", Vec2(0, 0), Vec2(edge, 0), 4095},
        {"swipe -1e30 0 1e30 0", Vec2(-edge, 0), Vec2(edge, 0), 8191},
        {"swipe 0 0 1e300 -inf", Vec2(0, 0), Vec2(edge, -edge), 4095},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        touches.clear();
        run("touch", c.arguments);
        // A clamped swipe can take more than one step's budget, so the test steps until the end
        // arrives.
        stepUntilAFingerLifts();
        ASSERT_EQ(touches.size(), c.moves + 2);
        EXPECT_EQ(touches.front(), (SeenTouch{'b', c.from, 0}));
        EXPECT_EQ(touches.back(), (SeenTouch{'e', c.to, 0}));
    }
}

// Each step dispatches the budget's worth of touches, a touch a unit; the
// work queued after the swipes waits for them.
TEST_F(ConsoleTest, ABurstOfSwipesIsSpreadOverStepsWithinTheBudget) {
    installViewAndListen();
    constexpr size_t kSwipes = 3;
    // From −4096 to 4096 along both axes is 8192 units, which gives 8191 moves plus a begin and an
    // end.
    constexpr size_t kTouchesPerSwipe = 8193;  // 8192 units along y: a begin, 8191 moves, an end
    for (size_t swipe = 0; swipe < kSwipes; ++swipe) {
        run("touch", "swipe -4096 -4096 4096 4096");
    }
    run("fps");
    const size_t total = kSwipes * kTouchesPerSwipe;
    const size_t budget = Console::kWorkBudgetPerStep;
    std::string answer;
    // Each step must dispatch exactly the budget, or whatever remains if that is less. The bound
    // on steps keeps a stalled queue from looping forever.
    for (size_t stepped = 0; touches.size() < total && stepped < total; ++stepped) {
        const size_t before = touches.size();
        // The FPS query was queued after the swipes, so its answer must not come before the last
        // touch.
        EXPECT_EQ(answer, "") << "answered before the swipes ended";
        step();
        EXPECT_EQ(touches.size() - before, std::min(budget, total - before));
        answer += takeReply();
    }
    ASSERT_EQ(touches.size(), total);
    EXPECT_EQ(answer, "FPS is: off\n") << "in the step that ends the last swipe";
    for (size_t swipe = 0; swipe < kSwipes; ++swipe) {
        const size_t first = swipe * kTouchesPerSwipe;
        // Each swipe is checked against the id of its own first touch, since ids are not expected
        // to be 0 across separate swipes.
        EXPECT_EQ(touches[first], (SeenTouch{'b', Vec2(-4096, -4096), touches[first].id}));
        EXPECT_EQ(touches[first + kTouchesPerSwipe - 1],
                  (SeenTouch{'e', Vec2(4096, 4096), touches[first].id}));
        const size_t moves = static_cast<size_t>(std::count_if(
            touches.begin() + static_cast<std::ptrdiff_t>(first + 1),
            touches.begin() + static_cast<std::ptrdiff_t>(first + kTouchesPerSwipe - 1),
            [&](const SeenTouch& touch) { return touch.phase == 'm' && touch.id == touches[first].id; }));
        EXPECT_EQ(moves, kTouchesPerSwipe - 2);
    }
}

TEST_F(ConsoleTest, CommandWorkIsSpreadOverStepsWithinTheBudget) {
    // How many commands fit in one step. Four more are queued than fit, so the first step answers
    // kPerStep of them and the second answers the remaining 4.
    constexpr int kPerStep = Console::kWorkBudgetPerStep / Console::kCommandWorkCost;
    constexpr int kQueries = kPerStep + 4;
    for (int query = 0; query < kQueries; ++query) {
        run("fps");
    }
    for (const int answered : {kPerStep, kQueries - kPerStep}) {
        step();
        std::string expected;
        for (int answer = 0; answer < answered; ++answer) {
            expected += "FPS is: off\n";
        }
        EXPECT_EQ(takeReply(), expected);
    }
}

TEST_F(ConsoleTest, ExitClosesTheClientAfterTheRepliesQueuedBeforeIt) {
    run("config");
    run("exit");
    char byte = 0;
    // Before the step nothing has been sent and the socket is still open, so a non-blocking recv
    // returns −1.
    EXPECT_EQ(recv(clientEnd, &byte, 1, MSG_DONTWAIT), -1) << "still open, nothing sent yet";
    step();
    // The exit hands the socket over to the console, which closes it, so TearDown must not close
    // it again.
    consoleEnd = -1;  // the console's now
    const std::string reply = takeReply();
    EXPECT_EQ(reply, tessera::Configuration::getInstance()->getInfo() + kPrompt);
    // Once the queued config reply has been read, recv returns 0, meaning the console closed its
    // end.
    EXPECT_EQ(recv(clientEnd, &byte, 1, MSG_DONTWAIT), 0) << "closed";
}

// Without MSG_NOSIGNAL the first reply to the closed socket raises SIGPIPE,
// which ends the test program.
TEST_F(ConsoleTest, AClientThatLeftRaisesNoSignal) {
    installView();
    close(clientEnd);
    clientEnd = -1;
    run("help");
    // A malformed tap is refused at once, so even a command that fails writes to the closed
    // socket.
    run("touch", "tap 1");
    run("scenegraph");
    run("resolution");
    step();

    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // A new socket pair shows that the console still serves after the failed writes.
    console->commandProjection(ends[0], "");
    step();
    // One byte is left zero so the reply is always terminated for the string comparison.
    char reply[64] = {};
    EXPECT_GT(recv(ends[1], reply, sizeof(reply) - 1, MSG_DONTWAIT), 0);
    EXPECT_STREQ(reply, "Current projection: 3d\n") << "the console goes on";
    close(ends[0]);
    close(ends[1]);
}

TEST_F(ConsoleTest, DebugMessagesQueueTheLinesLoggedWhileOn) {
    // Swallows the log's stdout output while the test runs.
    StdoutCapture capture;
    tessera::log("before");
    run("debugmsg", "on");
    tessera::log("one %d", 1);
    tessera::log("two");
    run("debugmsg");
    run("debugmsg", "off");
    tessera::log("after");
    capture.finish();
    // Only lines logged while forwarding is on are queued, each with a line feed added. Switching
    // forwarding off sends no reply.
    EXPECT_EQ(console->takeDebugStrings(), std::deque<std::string>({"one 1\n", "two\n"}));
    EXPECT_EQ(takeReply(), "Debug message is: on\n");
}

TEST_F(ConsoleTest, AFloodOfLogLinesWithNoReaderKeepsOnlyTheNewest) {
    run("debugmsg", "on");
    const std::string padding(1000, '.');
    // Each line is about 1005 bytes, so 2000 of them are far over the byte limit.
    constexpr int kLines = 2000;  // eight times what the queue holds
    for (int line = 0; line < kLines; ++line) {
        console->log((std::to_string(line) + padding + "\n").c_str());
    }
    const std::deque<std::string> kept = console->takeDebugStrings();
    size_t bytes = 0;
    for (const std::string& line : kept) {
        bytes += line.size();
    }
    EXPECT_LE(bytes, Console::kMaxDebugStringBytes);
    // A line is at most 1000 + 4 + 1 bytes, under 1000 + 8, so the space left unused is less than
    // one line: no more lines are dropped than the limit requires.
    EXPECT_GT(bytes, Console::kMaxDebugStringBytes - padding.size() - 8) << "no more dropped than needed";
    ASSERT_FALSE(kept.empty());
    // The kept lines must be the newest ones and in order, so the first is line kLines −
    // kept.size().
    EXPECT_EQ(kept.front(), std::to_string(kLines - static_cast<int>(kept.size())) + padding + "\n");
    EXPECT_EQ(kept.back(), std::to_string(kLines - 1) + padding + "\n");
}

// A client's session on the socket pair, served on the test's thread as the
// console's thread would serve it.
class ConsoleSessionTest : public testing_support::ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        // Created after the fixture has made the socket pair, and destroyed before the fixture
        // closes it.
        session = std::make_unique<tessera::ConsoleSession>(*console, consoleEnd);
    }
    void TearDown() override {
        session.reset();
        ConsoleFixture::TearDown();
    }

    void receive(const std::string& bytes) { session->receive(bytes.data(), bytes.size()); }
    // The replies the session has ready, as the client reads them.
    std::string sentReply() {
        // The session holds replies until sendReady writes them to the socket, where takeReply can
        // read them.
        EXPECT_TRUE(session->getClient()->sendReady());
        return takeReply();
    }

    std::unique_ptr<tessera::ConsoleSession> session;
};

TEST_F(ConsoleSessionTest, CommandLinesAreDispatchedByTheirFirstWordEachWithAPrompt) {
    // A carriage return is dropped from the argument. An unknown command gets a reply and a
    // prompt, while an empty line gets only the prompt. The trailing "fps" has no line feed and so
    // waits.
    receive("debugmsg on\r\nnosuch thing\n\ndebugmsg\nfps");
    EXPECT_TRUE(console->isSendingDebugStrings()) << "the carriage return is not part of the argument";
    EXPECT_EQ(sentReply(), kPrompt + "Unknown command 'nosuch'. Type 'help' for the list of commands.\n" +
                               kPrompt + kPrompt + "Debug message is: on\n" + kPrompt)
        << "an empty line gets the prompt only; the last line waits for its line feed";
    EXPECT_FALSE(session->isDone());

    // Ending the input releases the last line. Its FPS reply needs the main thread, so the session
    // is not finished until the step.
    session->endOfInput();
    EXPECT_EQ(sentReply(), "") << "the main thread answers before the prompt";
    EXPECT_FALSE(session->isDone() && session->getClient()->isDrained());
    step();
    EXPECT_EQ(sentReply(), "FPS is: off\n" + kPrompt);
    EXPECT_TRUE(session->isDone());
    EXPECT_TRUE(session->getClient()->isDrained());
}

// A dump made on the main thread ends with its own prompt; the command gets no second one.
TEST_F(ConsoleSessionTest, RepliesMadeOnTheMainThreadKeepTheirPlaceBeforeThePrompt) {
    receive("config\nprojection\ndebugmsg\nscenegraph\n");
    EXPECT_EQ(sentReply(), "");
    step();
    // The debugmsg reply is made on the console's thread, yet it still waits behind the projection
    // reply from the main thread. The config and scene graph dumps bring their own prompt.
    EXPECT_EQ(sentReply(), tessera::Configuration::getInstance()->getInfo() + kPrompt +
                               "Current projection: 3d\n" + kPrompt + "Debug message is: off\n" + kPrompt +
                               "\nTotal Nodes: 0\n" + kPrompt);
}

TEST_F(ConsoleSessionTest, ALineTooLongBreaksTheSessionUnanswered) {
    receive("help " + std::string(5000, 'a') + "\n");
    // An over-long line gets no reply, not even a prompt.
    EXPECT_TRUE(session->isBroken());
    EXPECT_EQ(sentReply(), "");
}

// With no file name, the next line would be taken for one.
TEST_F(ConsoleSessionTest, ABareUploadIsRefusedAndTheNextLineRuns) {
    // Both a bare line feed and a carriage return before the line feed count as a bare upload.
    for (const char* bare : {"upload\n", "upload\r\n"}) {
        SCOPED_TRACE(bare);
        receive(bare + "debugmsg\n"s);
        EXPECT_EQ(sentReply(),
                  "upload: the console is not enabled.\n" + kPrompt + "Debug message is: off\n" + kPrompt);
    }
}

TEST_F(ConsoleTest, UploadIsRefusedUnlessTheConsoleServes) {
    run("upload", "probe.txt QUJD");
    EXPECT_EQ(takeReply(), "upload: the console is not enabled.\n");
}

// With a real texture in the cache, which needs a GL context.
class ConsoleTextureTest : public testing_support::GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        // This fixture is not based on ConsoleFixture, so it makes its own socket pair and reads
        // replies itself.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    }
    void TearDown() override {
        close(ends[0]);
        close(ends[1]);
        GLFixture::TearDown();
    }

    void run(const std::string& arguments) { director->getConsole()->commandTextures(ends[0], arguments); }
    std::string takeReply() {
        std::string reply;
        char buffer[4096];
        ssize_t received = 0;
        while ((received = recv(ends[1], buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
            reply.append(buffer, static_cast<size_t>(received));
        }
        return reply;
    }

    int ends[2] = {-1, -1};
};

TEST_F(ConsoleTextureTest, TexturesAreListedAndFlushedOnTheMainThread) {
    tessera::TextureCache* cache = director->getTextureCache();
    // A 4×4 image with 4 bytes per pixel, which is 64 bytes, filled with 0x80.
    const std::vector<unsigned char> pixels(4 * 4 * 4, 0x80);
    auto* image = new tessera::Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 4, 4, 8, false));
    // Cached under the key "probe", which the listing quotes and the flush removes.
    ASSERT_NE(cache->addImage(image, "probe"), nullptr);
    image->release();

    run("");
    // Listing the textures is main-thread work, so nothing arrives before the step.
    EXPECT_EQ(takeReply(), "");
    step();
    const std::string listing = takeReply();
    EXPECT_EQ(listing, cache->getCachedTextureInfo() + kPrompt);
    EXPECT_NE(listing.find("\"probe\""), std::string::npos) << listing;

    run("flush");
    // The flush also waits for the step, so the texture is still cached until then.
    EXPECT_NE(cache->getCachedTextureInfo().find("\"probe\""), std::string::npos);
    step();
    EXPECT_EQ(cache->getCachedTextureInfo().find("\"probe\""), std::string::npos);
}

}  // namespace
