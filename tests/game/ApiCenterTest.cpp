/*
 * Tests the game's version check end to end against a loopback HTTP server. Each test points the
 * platform at a server that returns canned answers, asks ApiCenter for the version, and runs
 * engine frames until the answer has been handled. A request in flight is detected through
 * ApiCenter's reference count, which stays above one until its answer is handled. The effects are
 * read from the delegate's updateRequired and promoEnabled flags, from the server's request log
 * and from captured standard output. Each fixture's teardown destroys the HTTP client singleton,
 * so no transfer or queued response outlives the platform.
 */
#include "game/ApiCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/AppDelegate.h"
#include "support/EngineFixture.h"
#include "support/StdoutCapture.h"
#include "support/game/GameFixture.h"
#include "support/host/TestPlatform.h"
#include "support/network/LoopbackServer.h"
#include "tessera/foundation/RandomGenerator.h"
#include "tessera/network/HttpClient.h"

namespace {

using tessera::network::HttpClient;
using testing_support::CannedResponse;
using testing_support::LoopbackServer;
using testing_support::ReceivedRequest;

// Generous, for a machine whose every core is busy.
constexpr auto kAnswerWait = std::chrono::seconds(60);
// Matches the client's default read limit. The client lasts through all of a test's iterations, so
// a case after a silent one must set this value back.
constexpr int kUsualTransferSeconds = 60;
// A silent server holds the request until the client gives up.
constexpr int kSilentServerTransferSeconds = 1;
// Ends in cache= so that cacheNumber can read the number that follows it.
constexpr const char* kRequestPath = "api/v1/getVersion?platform=ios&v=2&tag=vorpin&cache=";

// A complete answer with the given body and status line. The defaults give a 200 OK.
CannedResponse answer(const std::string& body, int status = 200, const std::string& reason = "OK") {
    CannedResponse response;
    response.status = status;
    response.reason = reason;
    response.body = body;
    return response;
}

// {"a":{"a":...1}}, `depth` objects deep.
std::string nestedObjects(int depth) {
    // nestedObjects(2) gives {"a":{"a":1}}: two openings, then the 1, then two closing braces.
    std::string text;
    for (int level = 0; level < depth; ++level) {
        text += R"({"a":)";
    }
    return text + "1" + std::string(static_cast<size_t>(depth), '}');
}

// {"version":3, then padding that never ends.
CannedResponse endless(testing_support::Framing framing, std::vector<std::string> headerLines = {}) {
    // The body opens as an object claiming version 3. A client that acted on the partial answer
    // would set updateRequired, and the cases expect that it does not.
    return testing_support::endlessAnswer(
        framing, R"({"version":3,"padding":")" + std::string(16 * 1024, 'x'), std::move(headerLines));
}

CannedResponse silence() {
    CannedResponse response;
    response.silent = true;
    return response;
}

// The cache number that ends a version request's address after `start`, or
// -1 when the address has another form.
int cacheNumber(const std::string& url, const std::string& start) {
    // Nine digits at most keep std::stoi within an int: 999999999 fits, while a tenth digit could
    // overflow.
    constexpr size_t kMostDigits = 9;
    if (url.compare(0, start.size(), start) != 0) {
        return -1;
    }
    const std::string digits = url.substr(start.size());
    // Rejects an empty tail, any non-digit and a leading zero, so a tail of 042 gives -1 while a
    // tail of 0 gives 0.
    if (digits.empty() || digits.size() > kMostDigits ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        (digits.size() > 1 && digits[0] == '0')) {
        return -1;
    }
    return std::stoi(digits);
}

// Every version request holds the one ApiCenter until its answer has been
// handled and let go.
bool versionRequestsPending() {
    // A count of 1 is the singleton alone.
    return ApiCenter::getInstance()->getReferenceCount() > 1;
}

// Runs frames until every version request sent has been answered, for a
// while of real time at most.
bool runUntilAnswered(const std::function<void()>& runFrame) {
    // Real time, not frames, bounds the wait, because the answer comes from the client's worker
    // thread at its own pace. The 1 ms sleep keeps the loop from spinning.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (versionRequestsPending()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The version check alone, on a platform without a screen: the game's
// delegate only holds the flags.
class ApiCenterTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The fake surfaces give a platform with no screen. It also starts without a server
        // address, which is what WithoutAServerAddressNothingIsSent depends on.
        platform = testing_support::makeTestPlatform(clock, testing_support::TestSurfaces::Fake);
    }

    void TearDown() override {
        // The client is destroyed first, because its worker hands responses to the engine's
        // scheduler. The platform and the engine are torn down after it.
        HttpClient::destroyInstance();
        platform.reset();
        EngineFixture::TearDown();
    }

    // True once the request has been answered and handled, false if 60 seconds pass first.
    bool askAndWait() {
        ApiCenter::getInstance()->getVersion();
        return runUntilAnswered([this] { step(); });
    }

    AppDelegate game;
    std::unique_ptr<host::Platform> platform;
};

struct AnswerCase {
    const char* name;
    CannedResponse response;
    bool updateRequired;
    // Empty where the flag keeps the value it had.
    std::optional<bool> promoEnabled;
    // Points the client at a port with nothing listening, so no request reaches the server.
    bool refusesConnections = false;
};

TEST_F(ApiCenterTest, EachAnswerSetsTheTitlesFlags) {
    // Each case runs twice, with promotion off and then on beforehand. That way an empty
    // promoEnabled shows the flag was left untouched, not set to one fixed value.
    const AnswerCase cases[] = {
        {"version 1", answer(R"({"version":1})"), false, false},
        {"version 2", answer(R"({"version":2})"), false, true},
        {"version 3", answer(R"({"version":3})"), true, true},
        {"version 3 as text", answer(R"({"version":"3"})"), true, true},
        {"version 2.9999999, six decimals of which read 3", answer(R"({"version":2.9999999})"), true, true},
        {"version true", answer(R"({"version":true})"), false, false},
        {"version null", answer(R"({"version":null})"), false, false},
        {"no version", answer(R"({"versions":3})"), false, false},
        {"a huge version", answer(R"({"version":1e300})"), true, true},
        {"a huge negative version", answer(R"({"version":-1e300})"), false, false},
        {"a version beyond a double's range", answer(R"({"version":1e400})"), false, std::nullopt},
        {"broken JSON", answer(R"({"version":)"), false, std::nullopt},
        {"an empty body", answer(""), false, std::nullopt},
        {"not an object", answer("[3]"), false, std::nullopt},
        {"50,000 nested objects", answer(nestedObjects(50000)), false, std::nullopt},
        {"an answer of 70 KB", answer(R"({"version":3,"padding":")" + std::string(70000, 'x') + "\"}"), false,
         std::nullopt},
        {"an endless answer", endless(testing_support::Framing::UntilClose), false, std::nullopt},
        {"an endless chunked answer", endless(testing_support::Framing::Chunked), false, std::nullopt},
        {"a server error", answer(R"({"version":3})", 500, "Internal Server Error"), false, std::nullopt},
        {"a silent server", silence(), false, std::nullopt},
        {"no server listening", answer(R"({"version":3})"), false, std::nullopt, true},
    };
    for (const AnswerCase& testCase : cases) {
        for (bool promoBefore : {false, true}) {
            SCOPED_TRACE(std::string(testCase.name) + (promoBefore ? ", promotion on before" : ""));
            // A fresh server for each run answers every request with the case's response, so its
            // request count starts at zero.
            LoopbackServer server([&testCase](const ReceivedRequest&) { return testCase.response; });
            const int port = testCase.refusesConnections ? LoopbackServer::closedPort() : server.port();
            platform->setServerAddress("http://127.0.0.1:" + std::to_string(port) + "/");
            // A silent server would hold the transfer for the full 60 seconds. A 1-second read
            // limit ends it quickly.
            HttpClient::getInstance()->setTimeoutForRead(
                testCase.response.silent ? kSilentServerTransferSeconds : kUsualTransferSeconds);
            // updateRequired starts true, so each expected false shows that the answer cleared it.
            game.updateRequired = true;
            game.promoEnabled = promoBefore;

            ASSERT_TRUE(askAndWait());

            EXPECT_EQ(game.updateRequired, testCase.updateRequired);
            EXPECT_EQ(game.promoEnabled, testCase.promoEnabled.value_or(promoBefore));
            // Exactly one request is made for each ask, even when the answer is a failure.
            EXPECT_EQ(server.requestCount(), testCase.refusesConnections ? 0u : 1u);
        }
    }
}

// The largest answer the version reader takes is all the client receives.
TEST_F(ApiCenterTest, AnAnswerLargerThanTheVersionReaderTakesIsStoppedAsItComes) {
    struct Case {
        const char* name;
        CannedResponse response;
        const char* logged;
    };
    // Both answers exceed the limit: one by going on past it, the other by announcing a huge
    // Content-Length before any body arrives.
    const Case cases[] = {
        {"endless", endless(testing_support::Framing::UntilClose), "the answer's body goes on past"},
        {"announced as 10^15 bytes",
         endless(testing_support::Framing::UntilClose, {"Content-Length: 1000000000000000"}),
         "the answer announces a body larger than"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LoopbackServer server([&testCase](const ReceivedRequest&) { return testCase.response; });
        platform->setServerAddress(server.url("/"));
        testing_support::StdoutCapture capture;

        ASSERT_TRUE(askAndWait());

        // The log must name the limit as 65536 bytes.
        EXPECT_NE(
            capture.finish().find(std::string(testCase.logged) + " the 65536 bytes the request accepts"),
            std::string::npos);
        // The stopped transfer leaves no update required, despite the version 3 its body began
        // with.
        EXPECT_FALSE(game.updateRequired);
    }
}

TEST_F(ApiCenterTest, TheRequestIsAPlainGetOfTheVersionMethod) {
    LoopbackServer server([](const ReceivedRequest&) { return answer(R"({"version":1})"); });
    platform->setServerAddress(server.url("/"));

    ASSERT_TRUE(askAndWait());

    ASSERT_EQ(server.requestCount(), 1u);
    const ReceivedRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    // The server sees only the path, so the expected start is kRequestPath after a slash.
    EXPECT_GE(cacheNumber(request.target, std::string("/") + kRequestPath), 0) << request.target;
    EXPECT_TRUE(request.body.empty());
}

TEST_F(ApiCenterTest, AnAnswerOfTwoAfterOneOfThreeLeavesTheUpdateRequired) {
    std::atomic<int> answered{0};
    LoopbackServer server([&answered](const ReceivedRequest&) {
        return answer(++answered == 1 ? R"({"version":3})" : R"({"version":2})");
    });
    platform->setServerAddress(server.url("/"));

    ApiCenter::getInstance()->getVersion();
    ApiCenter::getInstance()->getVersion();
    ASSERT_TRUE(runUntilAnswered([this] { step(); }));

    EXPECT_EQ(answered.load(), 2);
    // The second, lower version does not undo the update that the first one required, and
    // promotion stays on.
    EXPECT_TRUE(game.updateRequired);
    EXPECT_TRUE(game.promoEnabled);
}

TEST_F(ApiCenterTest, WithoutAServerAddressNothingIsSent) {
    game.updateRequired = true;
    game.promoEnabled = true;

    ApiCenter::getInstance()->getVersion();

    // Checked at once, without running any frames: with no address nothing is sent, so ApiCenter
    // holds no extra reference.
    EXPECT_FALSE(versionRequestsPending());
    // updateRequired is cleared even though nothing is sent, while promoEnabled keeps its value of
    // true.
    EXPECT_FALSE(game.updateRequired);
    EXPECT_TRUE(game.promoEnabled);
}

TEST_F(ApiCenterTest, TheUrlCarriesTheMethodAndACacheNumberBelowAThousand) {
    platform->setServerAddress("https://api.example.test/");
    const std::string start = std::string("https://api.example.test/") + kRequestPath;
    // 20 seeds times 50 draws checks 1000 addresses, all built without sending anything.
    for (unsigned int seed = 0; seed < 20; ++seed) {
        tessera::RandomGenerator::shared().reseed(seed);
        for (int draw = 0; draw < 50; ++draw) {
            const std::string url = ApiCenter::getInstance()->buildUrl("getVersion");
            const int cache = cacheNumber(url, start);
            EXPECT_GE(cache, 0) << url;
            EXPECT_LE(cache, 999) << url;
        }
    }
}

// The game asks at launch and again on every return to the foreground.
class VersionCheckOfTheGame : public testing_support::GameFixture {
protected:
    void TearDown() override {
        HttpClient::destroyInstance();
        GameFixture::TearDown();
    }
};

TEST_F(VersionCheckOfTheGame, IsSentAtLaunchAndOnEveryReturnToTheForeground) {
    std::atomic<int> answered{0};
    LoopbackServer server([&answered](const ReceivedRequest&) {
        // Version 2 at launch turns promotion on, and version 1 on the return turns it off, which
        // tells the two answers apart.
        return answer(++answered == 1 ? R"({"version":2})" : R"({"version":1})");
    });
    settings.serverAddress = server.url("/");

    launch();
    ASSERT_TRUE(runUntilAnswered([this] { runFrame(); }));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(game.promoEnabled);

    platform->sendLifecycleEvent(host::LifecycleEvent::ResignActive);
    platform->sendLifecycleEvent(host::LifecycleEvent::EnterBackground);
    runFrames(2);
    EXPECT_EQ(server.requestCount(), 1u);
    platform->sendLifecycleEvent(host::LifecycleEvent::EnterForeground);
    platform->sendLifecycleEvent(host::LifecycleEvent::BecomeActive);
    ASSERT_TRUE(runUntilAnswered([this] { runFrame(); }));

    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_FALSE(game.promoEnabled);
}

}  // namespace
