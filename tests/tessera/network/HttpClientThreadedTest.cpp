/*
 * Exercises the HTTP client end to end against a loopback server on this machine. Each test fixes
 * how the server answers, sends requests through the singleton client, then runs engine frames
 * until the recorder holds the expected number of callbacks. Recorder copies every callback into a
 * plain Delivery on the spot, so checks never touch a response after the client lets go of it; it
 * also records the calling thread and client. Every request built by makeRequest names the
 * recorder as its callback target, so TearDown destroys the client before releasing the recorder.
 * Cases cover methods and bodies, error statuses, redirects, TLS verification, size limits,
 * ordering, ownership, a lost wake-up race, and shutdown while a transfer still hangs.
 */
#include "tessera/network/HttpClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TestCertificateAuthority.h"
#include "support/EngineFixture.h"
#include "support/network/LoopbackServer.h"
#include "tessera/foundation/RefVector.h"

using network_testing::TestCertificateAuthority;
using tessera::network::HttpClient;
using tessera::network::HttpRequest;
using tessera::network::HttpResponse;
using testing_support::CannedResponse;
using testing_support::Framing;
using testing_support::LoopbackServer;
using testing_support::ReceivedRequest;

namespace {

// Generous, for a machine whose every core is busy.
constexpr auto kDeliveryWait = std::chrono::seconds(60);
// Below the 60 s a silent server could hold a transfer, which is what an exit
// that waited for it would take, and far above a prompt exit on a busy machine.
constexpr unsigned int kExitDeadlineSeconds = 30;

// Snapshot of one callback; client and thread let tests check who called back and on which thread,
// and a default-built Delivery stands for no callback at all.
struct Delivery {
    std::string tag;
    bool succeed;
    int code;
    std::string body;
    std::string header;
    std::string error;
    HttpClient* client;
    std::thread::id thread;
};

// Copies raw bytes, embedded zeros included, since the length comes from the iterators rather than
// a terminator.
std::string text(const std::vector<char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class Recorder : public tessera::Ref {
public:
    // Copies everything out of the response at once, so checks hold whatever the client does with
    // it afterwards; push order is the callback order the ordering test relies on.
    void onResponse(HttpClient* client, HttpResponse* response) {
        deliveries.push_back({response->getHttpRequest()->getTag(), response->isSucceed(),
                              static_cast<int>(response->getResponseCode()),
                              text(*response->getResponseData()), text(*response->getResponseHeader()),
                              response->getErrorBuffer(), client, std::this_thread::get_id()});
        // Only the ownership test sets this; holding the response here forms a cycle through its
        // request back to the recorder, which that test breaks by hand.
        if (keepResponses) {
            kept.pushBack(response);
        }
    }

    std::vector<Delivery> deliveries;
    bool keepResponses = false;
    tessera::RefVector<HttpResponse> kept;
};

CannedResponse answer(int status, const std::string& reason, const std::string& body = {},
                      std::vector<std::string> headerLines = {}) {
    CannedResponse response;
    response.status = status;
    response.reason = reason;
    response.body = body;
    response.headerLines = std::move(headerLines);
    return response;
}

// A 200 OK whose body is delimited the given way: by Content-Length, by closing the connection, or
// in chunks.
CannedResponse framed(Framing framing, const std::string& body, std::vector<std::string> headerLines = {}) {
    CannedResponse response = answer(200, "OK", body, std::move(headerLines));
    response.framing = framing;
    return response;
}

// 200, then the same 16 KiB over and over until the client hangs up.
CannedResponse endless(Framing framing, std::vector<std::string> headerLines = {}) {
    constexpr size_t kPieceBytes = 16 * 1024;
    return testing_support::endlessAnswer(framing, std::string(kPieceBytes, 'x'), std::move(headerLines));
}

// The server holds the connection without ever answering, for the timeout and shutdown tests.
CannedResponse silence() {
    CannedResponse response;
    response.silent = true;
    return response;
}

class HttpClientThreaded : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fresh recorder per test, starting with the one reference that TearDown releases.
        recorder = new Recorder();
    }

    void TearDown() override {
        // The client goes first because its queued and in-flight requests still hold the recorder
        // as their target.
        HttpClient::destroyInstance();
        recorder->release();
        EngineFixture::TearDown();
    }

    // Each call asks the singleton, so settings such as setCaFile and setTimeoutForRead apply to
    // the client that sends the test's requests.
    HttpClient* client() { return HttpClient::getInstance(); }

    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url, const std::string& tag = {}) {
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        request->setTag(tag);
        request->setResponseCallback(recorder, TE_HTTPRESPONSE_SELECTOR(Recorder::onResponse));
        return request;
    }

    // Drops the reference from new right after handing the request over; from then on only the
    // client keeps it alive, which the reference-count checks later depend on.
    void send(HttpRequest* request) {
        client()->send(request);
        request->release();
    }

    void send(HttpRequest::Type type, const std::string& url, const std::string& tag = {}) {
        send(makeRequest(type, url, tag));
    }

    // Runs frames until `count` responses in all were delivered.
    bool waitForDeliveries(size_t count) {
        // steady_clock, so changes to the wall clock cannot cut the wait short or stretch it.
        auto deadline = std::chrono::steady_clock::now() + kDeliveryWait;
        while (recorder->deliveries.size() < count) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Callbacks reach the recorder only as frames run on this thread; the 1 ms sleep keeps
            // the loop from spinning a core the worker needs.
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Delivery fetch(HttpRequest* request) {
        size_t before = recorder->deliveries.size();
        send(request);
        EXPECT_TRUE(waitForDeliveries(before + 1));
        // Avoids back() on an empty vector when the wait timed out with nothing delivered; the
        // failed EXPECT above already marks the test.
        return recorder->deliveries.empty() ? Delivery{} : recorder->deliveries.back();
    }

    Delivery fetch(HttpRequest::Type type, const std::string& url) { return fetch(makeRequest(type, url)); }

    Recorder* recorder = nullptr;
};

TEST_F(HttpClientThreaded, GetDeliversBodyAndRawHeaderLines) {
    LoopbackServer server(
        [](const ReceivedRequest&) { return answer(200, "OK", "hello", {"X-Answer: 42"}); });

    Delivery delivery = fetch(HttpRequest::Type::GET, server.url("/version?platform=ios&v=2"));

    EXPECT_TRUE(delivery.succeed);
    EXPECT_EQ(delivery.code, 200);
    EXPECT_EQ(delivery.body, "hello");
    // rfind at position 0 checks that the raw header begins with the status line.
    EXPECT_EQ(delivery.header.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << delivery.header;
    EXPECT_NE(delivery.header.find("X-Answer: 42\r\n"), std::string::npos);
    EXPECT_TRUE(delivery.error.empty());
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/version?platform=ios&v=2");
}

TEST_F(HttpClientThreaded, RequestHeadersAreSentInOrder) {
    LoopbackServer server([](const ReceivedRequest&) { return answer(200, "OK"); });
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, server.url("/"));
    request->setHeaders({"X-First: one", "X-Second: two"});

    EXPECT_TRUE(fetch(request).succeed);

    ASSERT_EQ(server.requestCount(), 1u);
    std::vector<std::string> lines = server.requests()[0].headerLines;
    auto first = std::find(lines.begin(), lines.end(), "X-First: one");
    auto second = std::find(lines.begin(), lines.end(), "X-Second: two");
    ASSERT_NE(first, lines.end());
    ASSERT_NE(second, lines.end());
    // Comparing iterators checks the order in which the lines reached the server, not just that
    // both arrived.
    EXPECT_LT(first, second);
}

TEST_F(HttpClientThreaded, EachTypeSendsItsMethodAndBody) {
    struct Case {
        const char* name;
        HttpRequest::Type type;
        std::string data;
        const char* method;
        const char* contentLength;
    };
    // Expected lengths are the byte counts of data: 22 for the form string, 3 for the binary
    // string with its zero, 11 for the JSON; DELETE sends no body and expects header() to give an
    // empty string.
    const Case cases[] = {
        {"post with data", HttpRequest::Type::POST, "name=tessera&score=101", "POST", "22"},
        {"post with binary data", HttpRequest::Type::POST, std::string("a\0b", 3), "POST", "3"},
        {"empty post", HttpRequest::Type::POST, "", "POST", "0"},
        {"put", HttpRequest::Type::PUT, "{\"level\":3}", "PUT", "11"},
        {"delete", HttpRequest::Type::DELETE, "", "DELETE", ""},
    };
    // Echoes the method as the body, so the delivery shows which request it answers.
    LoopbackServer server([](const ReceivedRequest& request) { return answer(200, "OK", request.method); });

    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The server keeps one list across all cases, so each case indexes from the count taken
        // before it sends.
        size_t index = server.requestCount();
        HttpRequest* request = makeRequest(testCase.type, server.url("/resource"));
        request->setRequestData(testCase.data.data(), testCase.data.size());

        Delivery delivery = fetch(request);

        EXPECT_TRUE(delivery.succeed);
        EXPECT_EQ(delivery.body, testCase.method);
        ASSERT_EQ(server.requestCount(), index + 1);
        ReceivedRequest received = server.requests()[index];
        EXPECT_EQ(received.method, testCase.method);
        EXPECT_EQ(received.body, testCase.data);
        EXPECT_EQ(received.header("Content-Length"), testCase.contentLength);
    }
}

TEST_F(HttpClientThreaded, ErrorStatusesFailWithTheirCodeAndBody) {
    struct Case {
        int status;
        const char* reason;
        HttpRequest::Type type;
    };
    const Case cases[] = {
        {404, "Not Found", HttpRequest::Type::GET},
        {500, "Internal Server Error", HttpRequest::Type::GET},
        {503, "Service Unavailable", HttpRequest::Type::POST},
        // Only GET and DELETE follow redirects: a POST's 302 is its answer.
        {302, "Found", HttpRequest::Type::POST},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        // The server lives only for this iteration, while the captured testCase lives for the
        // whole loop.
        LoopbackServer server([&testCase](const ReceivedRequest&) {
            // Location is sent with every status: the POST 302 shows it is not followed, and the
            // request count of 1 shows no status here leads to a second request.
            return answer(testCase.status, testCase.reason, "explained", {"Location: /elsewhere"});
        });

        Delivery delivery = fetch(testCase.type, server.url("/"));

        EXPECT_FALSE(delivery.succeed);
        EXPECT_EQ(delivery.code, testCase.status);
        EXPECT_EQ(delivery.body, "explained");
        EXPECT_EQ(server.requestCount(), 1u);
    }
}

TEST_F(HttpClientThreaded, ARefusedConnectionFailsWithoutAStatus) {
    // closedPort gives a port with nothing listening, so the connection is refused and no status
    // line ever arrives; -1 is the code for no status.
    Delivery delivery = fetch(HttpRequest::Type::GET,
                              "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/");

    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    EXPECT_FALSE(delivery.error.empty());
    EXPECT_TRUE(delivery.body.empty());
}

TEST_F(HttpClientThreaded, ASilentServerFailsAtTheTransferTimeLimit) {
    LoopbackServer server([](const ReceivedRequest&) { return silence(); });
    // A read time limit of 1 keeps the wait on the silent server short.
    client()->setTimeoutForRead(1);

    Delivery delivery = fetch(HttpRequest::Type::GET, server.url("/"));

    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    EXPECT_NE(delivery.error.find("timed out"), std::string::npos) << delivery.error;
}

TEST_F(HttpClientThreaded, GetAndDeleteFollowAPermanentRedirect) {
    LoopbackServer server([](const ReceivedRequest& request) {
        if (request.target == "/old") {
            return answer(301, "Moved Permanently", "", {"Location: /new"});
        }
        return answer(200, "OK", "moved here");
    });
    // Each type costs two server hits, /old then /new, hence the 4 at the end.
    for (HttpRequest::Type type : {HttpRequest::Type::GET, HttpRequest::Type::DELETE}) {
        SCOPED_TRACE(static_cast<int>(type));
        Delivery delivery = fetch(type, server.url("/old"));

        EXPECT_TRUE(delivery.succeed);
        EXPECT_EQ(delivery.code, 200);
        EXPECT_EQ(delivery.body, "moved here");
        // The raw header keeps both status lines, the redirect's before the final one's.
        size_t redirect = delivery.header.find("HTTP/1.1 301 Moved Permanently\r\n");
        size_t final = delivery.header.find("HTTP/1.1 200 OK\r\n");
        EXPECT_NE(redirect, std::string::npos) << delivery.header;
        EXPECT_NE(final, std::string::npos) << delivery.header;
        EXPECT_LT(redirect, final);
    }
    EXPECT_EQ(server.requestCount(), 4u);
}

TEST_F(HttpClientThreaded, ARedirectLoopStopsAfterTenRedirects) {
    LoopbackServer server(
        [](const ReceivedRequest&) { return answer(302, "Found", "", {"Location: /again"}); });

    Delivery delivery = fetch(HttpRequest::Type::GET, server.url("/again"));

    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    EXPECT_FALSE(delivery.error.empty());
    // 11 is the first request plus ten followed redirects; the eleventh 302 ends the transfer with
    // an error instead of being followed.
    EXPECT_EQ(server.requestCount(), 11u);
}

TEST_F(HttpClientThreaded, RedirectsLeadOnlyToHttpOrHttps) {
    LoopbackServer server(
        [](const ReceivedRequest&) { return answer(302, "Found", "", {"Location: file:///etc/hostname"}); });

    // The Location names a non-HTTP scheme, and the transfer fails with no status and no body.
    Delivery delivery = fetch(HttpRequest::Type::GET, server.url("/"));

    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    EXPECT_TRUE(delivery.body.empty());
}

TEST_F(HttpClientThreaded, HttpsVerifiesTheCertificateChainAndHostName) {
    TestCertificateAuthority authority;
    struct Case {
        const char* name;
        const char* subjectAltName;
        bool trustAuthority;
        bool succeed;
    };
    const Case cases[] = {
        {"trusted authority, right address", "IP:127.0.0.1", true, true},
        {"unknown authority", "IP:127.0.0.1", false, false},
        {"trusted authority, another host's certificate", "DNS:elsewhere.test", true, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Server certificate signed by the test authority, carrying the case's subject alternative
        // name.
        SSL_CTX* context = authority.makeServerContext(testCase.subjectAltName);
        {
            LoopbackServer server([](const ReceivedRequest&) { return answer(200, "OK", "secret"); },
                                  context);
            // The unknown-authority case gives an empty CA path, so the test authority is not
            // among those the client trusts.
            client()->setCaFile(testCase.trustAuthority ? authority.caFile() : std::string());

            Delivery delivery = fetch(HttpRequest::Type::GET, server.url("/"));

            EXPECT_EQ(delivery.succeed, testCase.succeed);
            EXPECT_EQ(delivery.code, testCase.succeed ? 200 : -1);
            EXPECT_EQ(delivery.body, testCase.succeed ? "secret" : "");
            EXPECT_EQ(delivery.error.empty(), testCase.succeed) << delivery.error;
        }
        // Freed only after the inner scope has destroyed the server that used it.
        SSL_CTX_free(context);
    }
}

// The delivery itself shows that the transfer stopped: the answers never end.
TEST_F(HttpClientThreaded, AnEndlessAnswerIsStoppedAtTheDefaultLimitAndFailsSayingWhy) {
    struct Case {
        const char* name;
        CannedResponse response;
        const char* problem;
    };
    const Case cases[] = {
        {"no length", endless(Framing::UntilClose), "the answer's body goes on past"},
        {"chunked", endless(Framing::Chunked), "the answer's body goes on past"},
        {"a length of 10^15", endless(Framing::UntilClose, {"Content-Length: 1000000000000000"}),
         "the answer announces a body larger than"},
    };
    // Built from the default limit, so the expected text follows that constant; the 10^15 case
    // fails on its header alone, the others once the counted bytes pass the limit.
    const std::string limit =
        " the " + std::to_string(HttpRequest::kDefaultMaxResponseBytes) + " bytes the request accepts";
    TestCertificateAuthority authority;
    SSL_CTX* context = authority.makeServerContext("IP:127.0.0.1");
    client()->setCaFile(authority.caFile());
    // Same three cases over plain TCP and over TLS, with the CA file set once for the TLS runs.
    for (bool tls : {false, true}) {
        for (const Case& testCase : cases) {
            SCOPED_TRACE(std::string(testCase.name) + (tls ? ", TLS" : ", plain"));
            LoopbackServer server([&testCase](const ReceivedRequest&) { return testCase.response; },
                                  tls ? context : nullptr);

            Delivery delivery = fetch(HttpRequest::Type::GET, server.url("/"));

            EXPECT_FALSE(delivery.succeed);
            EXPECT_EQ(delivery.code, -1);
            EXPECT_TRUE(delivery.body.empty());
            EXPECT_EQ(delivery.error, testCase.problem + limit);
        }
    }
    SSL_CTX_free(context);
}

TEST_F(HttpClientThreaded, AnAnswerOfExactlyTheLimitIsKeptAndOneByteMoreIsRefused) {
    // 100000 bytes pass and 100001 fail; with Content-Length the announcement alone is refused,
    // without it the refusal comes from counting bytes.
    constexpr size_t kLimit = 100000;
    struct Case {
        const char* name;
        Framing framing;
        const char* problem;
    };
    const Case cases[] = {
        {"with its length", Framing::ContentLength, "the answer announces a body larger than"},
        {"without a length", Framing::UntilClose, "the answer's body goes on past"},
        {"chunked", Framing::Chunked, "the answer's body goes on past"},
    };
    for (const Case& testCase : cases) {
        for (size_t size : {kLimit, kLimit + 1}) {
            SCOPED_TRACE(std::string(testCase.name) + ", " + std::to_string(size) + " bytes");
            const std::string body(size, 'b');
            // Captures body and testCase by reference; both outlive the server built in the same
            // iteration.
            LoopbackServer server([&](const ReceivedRequest&) { return framed(testCase.framing, body); });
            HttpRequest* request = makeRequest(HttpRequest::Type::GET, server.url("/"));
            request->setMaxResponseBytes(kLimit);

            Delivery delivery = fetch(request);

            const bool kept = size == kLimit;
            EXPECT_EQ(delivery.succeed, kept);
            EXPECT_EQ(delivery.code, kept ? 200 : -1);
            EXPECT_EQ(delivery.body, kept ? body : "");
            EXPECT_EQ(delivery.error,
                      kept ? "" : std::string(testCase.problem) + " the 100000 bytes the request accepts");
        }
    }
}

TEST_F(HttpClientThreaded, ManyRequestsFromOneFrameCallBackOnTheMainThreadInSendingOrder) {
    // All 40 are queued before any frame runs, so every delivery comes from the frames run inside
    // waitForDeliveries.
    constexpr int kRequests = 40;
    LoopbackServer server([](const ReceivedRequest& request) { return answer(200, "OK", request.target); });

    for (int index = 0; index < kRequests; ++index) {
        send(HttpRequest::Type::GET, server.url("/" + std::to_string(index)), std::to_string(index));
    }
    ASSERT_TRUE(waitForDeliveries(kRequests));

    for (int index = 0; index < kRequests; ++index) {
        const Delivery& delivery = recorder->deliveries[index];
        EXPECT_EQ(delivery.tag, std::to_string(index));
        EXPECT_EQ(delivery.body, "/" + std::to_string(index));
        // Callbacks must run on the test's own thread, the one running frames, never on the
        // worker.
        EXPECT_EQ(delivery.thread, std::this_thread::get_id());
        EXPECT_EQ(delivery.client, client());
    }
}

TEST_F(HttpClientThreaded, ARequestWithoutCallbackIsPerformedAndItsResponseDropped) {
    LoopbackServer server([](const ReceivedRequest&) { return answer(200, "OK"); });
    auto* silentRequest = new HttpRequest();
    silentRequest->setRequestType(HttpRequest::Type::GET);
    silentRequest->setUrl(server.url("/unheard"));
    // No callback is set: the request still reaches the server but yields no delivery.
    client()->send(silentRequest);
    silentRequest->release();
    // A null request is expected to be ignored without disturbing the requests around it.
    client()->send(nullptr);
    send(HttpRequest::Type::GET, server.url("/heard"), "heard");

    ASSERT_TRUE(waitForDeliveries(1));
    ASSERT_EQ(recorder->deliveries.size(), 1u);
    EXPECT_EQ(recorder->deliveries[0].tag, "heard");
    // Two hits, /unheard and /heard; the null send adds none.
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(HttpClientThreaded, ARetainedResponseAndItsRequestOutliveTheCallback) {
    LoopbackServer server([](const ReceivedRequest&) { return answer(200, "OK", "kept"); });
    recorder->keepResponses = true;
    send(HttpRequest::Type::GET, server.url("/kept"), "kept");
    ASSERT_TRUE(waitForDeliveries(1));
    // A few more frames let the client drop its own references before the counts are read.
    steps(3);

    ASSERT_EQ(recorder->kept.size(), 1u);
    HttpResponse* response = recorder->kept.at(0);
    // 1 each: kept holds the response and the response holds its request, and nothing else holds
    // either.
    EXPECT_EQ(response->getReferenceCount(), 1u);
    EXPECT_EQ(text(*response->getResponseData()), "kept");
    EXPECT_EQ(response->getHttpRequest()->getUrl(), server.url("/kept"));
    EXPECT_EQ(response->getHttpRequest()->getReferenceCount(), 1u);
    // The response's request holds the recorder: break the cycle.
    recorder->kept.clear();
}

TEST_F(HttpClientThreaded, ARequestOfUnknownTypeIsNotSentAndFails) {
    LoopbackServer server([](const ReceivedRequest&) { return answer(200, "OK"); });

    // An UNKNOWN type still gets its callback, with -1 and an empty error, while the server sees
    // nothing.
    Delivery delivery = fetch(HttpRequest::Type::UNKNOWN, server.url("/"));

    EXPECT_FALSE(delivery.succeed);
    EXPECT_EQ(delivery.code, -1);
    EXPECT_TRUE(delivery.body.empty());
    EXPECT_TRUE(delivery.error.empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

// Each request is sent at a different moment after the worker has answered
// the one before: some land while it goes back to sleep, where a wake-up lost
// between its check of the queue and its wait would leave the request
// waiting for ever.
TEST_F(HttpClientThreaded, EveryRequestWakesAnIdleWorker) {
    // The delay for round r is r*37 mod 600 microseconds: round 1 waits 37, round 16 waits 592,
    // round 17 wraps to 29, spreading sends across the worker's return to sleep.
    constexpr size_t kRounds = 300;
    constexpr int kLatestSendMicroseconds = 600;
    LoopbackServer server([](const ReceivedRequest&) { return answer(200, "OK"); });

    for (size_t round = 1; round <= kRounds; ++round) {
        send(HttpRequest::Type::GET, server.url("/"));
        // Waiting until the server has seen this round's request makes each delay start after the
        // previous request was taken.
        ASSERT_TRUE(server.waitForRequests(round)) << "round " << round;
        auto sendAt = std::chrono::steady_clock::now() +
                      std::chrono::microseconds(static_cast<int>(round * 37) % kLatestSendMicroseconds);
        // A busy wait keeps the sub-millisecond delays exact, which a sleep does not promise.
        while (std::chrono::steady_clock::now() < sendAt) {
        }
    }
    // Deliveries are collected only at the end; a lost wake-up shows up as this wait running out.
    EXPECT_TRUE(waitForDeliveries(kRounds));
}

TEST_F(HttpClientThreaded, DestroyingTheClientAbortsTheTransferAndDropsTheQueue) {
    LoopbackServer server([](const ReceivedRequest&) { return silence(); });
    send(HttpRequest::Type::GET, server.url("/in-flight"));
    send(HttpRequest::Type::GET, server.url("/queued-1"));
    send(HttpRequest::Type::GET, server.url("/queued-2"));
    // Only /in-flight reaches the server, which never answers; the other two wait in the queue.
    ASSERT_TRUE(server.waitForRequests(1));

    HttpClient::destroyInstance();
    // The call the worker queued for its aborted transfer finds no client.
    steps(2);

    // No callback for any of the three, the aborted transfer included.
    EXPECT_TRUE(recorder->deliveries.empty());
    // A count of 1 shows the queued requests were dropped unsent.
    EXPECT_EQ(server.requestCount(), 1u);
    // Every request and response let go of the recorder they named.
    EXPECT_EQ(recorder->getReferenceCount(), 1u);
}

using HttpClientThreadedDeathTest = HttpClientThreaded;

// The process must end promptly even while a request waits on a server that
// never answers and others wait behind it.
TEST_F(HttpClientThreadedDeathTest, ExitsPromptlyWithATransferInFlight) {
    // The threadsafe style runs the statement in a freshly started copy of the test binary instead
    // of a fork of this process with its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Covers exit with the client destroyed first and exit with the client still alive.
    for (bool destroyFirst : {true, false}) {
        SCOPED_TRACE(destroyFirst ? "client destroyed before exit" : "plain exit");
        // Passes only on exit code 0: an exit stuck on the silent transfer is killed by the
        // alarm's SIGALRM, and a server that never saw the first request exits with 2.
        EXPECT_EXIT(
            {
                LoopbackServer server([](const ReceivedRequest&) { return silence(); });
                send(HttpRequest::Type::GET, server.url("/in-flight"));
                send(HttpRequest::Type::GET, server.url("/queued-1"));
                send(HttpRequest::Type::GET, server.url("/queued-2"));
                if (!server.waitForRequests(1)) {
                    std::_Exit(2);
                }
                alarm(kExitDeadlineSeconds);
                if (destroyFirst) {
                    HttpClient::destroyInstance();
                }
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
