#pragma once

#include <openssl/ssl.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ReceivedRequest {
    std::string method;
    std::string target;
    // Every header line as sent, without its line end.
    std::vector<std::string> headerLines;
    std::string body;

    // The value of the first header of that name (compared without case), or
    // empty.
    std::string header(const std::string& name) const;
};

// How an answer's body is delimited on the wire.
enum class Framing {
    // A Content-Length of the body's size.
    ContentLength,
    // No length: the body ends as the connection closes.
    UntilClose,
    // Transfer-Encoding: chunked, the body one chunk.
    Chunked,
};

struct CannedResponse {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::string> headerLines;
    std::string body;
    Framing framing = Framing::ContentLength;
    // The body is sent again and again (a chunk each time when chunked) until
    // the client hangs up: an answer without end, whatever its headers say.
    bool endless = false;
    // Keeps the connection open and never answers.
    bool silent = false;
};

// 200, then `piece` over and over until the client hangs up.
CannedResponse endlessAnswer(Framing framing, const std::string& piece,
                             std::vector<std::string> headerLines = {});

// An HTTP/1.1 server on 127.0.0.1 (plain, or TLS with the given context)
// that answers one connection at a time on a thread of its own, with what the
// handler returns, and records every request it reads.
class LoopbackServer {
public:
    using Handler = std::function<CannedResponse(const ReceivedRequest&)>;

    explicit LoopbackServer(Handler handler, SSL_CTX* tlsContext = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string url(const std::string& path) const;

    std::vector<ReceivedRequest> requests() const;
    size_t requestCount() const;
    // Waits (up to a few seconds) until at least `count` requests were read.
    bool waitForRequests(size_t count) const;

    // A port on 127.0.0.1 on which nothing listens.
    static int closedPort();

private:
    class Connection;

    void serve();
    void handle(int fd);
    void record(const ReceivedRequest& request);

    Handler _handler;
    SSL_CTX* _tlsContext;
    int _listenFd = -1;
    int _port = 0;
    int _wakePipe[2] = {-1, -1};
    mutable std::mutex _mutex;
    std::vector<ReceivedRequest> _requests;
    std::thread _thread;
};

}  // namespace testing_support
