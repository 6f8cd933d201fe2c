#include "support/network/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace testing_support {

namespace {

constexpr size_t kReadChunk = 4096;
// Generous, for a machine whose every core is busy.
constexpr auto kRequestWait = std::chrono::seconds(60);

sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int boundLoopbackSocket() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free port at bind; portOf reads it back afterwards.
    sockaddr_in address = loopbackAddress(0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    }
    return fd;
}

// Reads the port the kernel assigned at bind and converts it from network to host byte order.
int portOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Strips spaces and tabs at both ends; text made only of them becomes empty, so "  text\t" gives
// "text" and " \t" gives "".
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Splits the head on CRLF. The first line gives the method (up to the first space) and the target
// (between the first two spaces), so "GET /a HTTP/1.1" gives "GET" and "/a". Later non-empty lines
// are kept as header lines. An empty head, or a request line with fewer than two spaces, returns
// false.
bool parseHead(const std::string& head, ReceivedRequest& request) {
    size_t lineStart = 0;
    bool firstLine = true;
    while (lineStart < head.size()) {
        size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = head.size();
        }
        std::string line = head.substr(lineStart, lineEnd - lineStart);
        // When the last line has no CRLF, lineEnd is head.size(), so lineStart passes the end and
        // the loop stops.
        lineStart = lineEnd + 2;
        if (firstLine) {
            size_t methodEnd = line.find(' ');
            // With no space at all, methodEnd + 1 wraps round to 0, but the check below still
            // rejects the line because methodEnd is npos.
            size_t targetEnd = line.find(' ', methodEnd + 1);
            if (methodEnd == std::string::npos || targetEnd == std::string::npos) {
                return false;
            }
            request.method = line.substr(0, methodEnd);
            request.target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
            firstLine = false;
        } else if (!line.empty()) {
            request.headerLines.push_back(line);
        }
    }
    return !firstLine;
}

std::string hexadecimal(size_t value) {
    // Room for every hex digit of a size_t plus the terminator; 300 becomes "12c".
    char digits[2 * sizeof(size_t) + 1];
    std::snprintf(digits, sizeof(digits), "%zx", value);
    return digits;
}

std::string framingHeader(const CannedResponse& response) {
    switch (response.framing) {
        case Framing::ContentLength:
            return "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        case Framing::UntilClose:
            return {};
        case Framing::Chunked:
            return "Transfer-Encoding: chunked\r\n";
    }
    // Reached only by a framing value outside the three listed ones.
    return {};
}

// A chunked, non-empty body becomes one chunk, "<hex size>\r\n<body>\r\n"; "hello" gives
// "5\r\nhello\r\n". An empty body is left as it is, because a zero-size chunk would end the body;
// handle adds that final chunk itself when the answer is not endless.
std::string framedBody(const CannedResponse& response) {
    if (response.framing != Framing::Chunked || response.body.empty()) {
        return response.body;
    }
    return hexadecimal(response.body.size()) + "\r\n" + response.body + "\r\n";
}

}  // namespace

CannedResponse endlessAnswer(Framing framing, const std::string& piece,
                             std::vector<std::string> headerLines) {
    // Status and reason keep their defaults, 200 and "OK".
    CannedResponse response;
    response.headerLines = std::move(headerLines);
    response.body = piece;
    response.framing = framing;
    response.endless = true;
    return response;
}

std::string ReceivedRequest::header(const std::string& name) const {
    for (const std::string& line : headerLines) {
        size_t colon = line.find(':');
        // The colon must sit exactly at the name's length, so "Content-Length" does not match
        // "Content-Length-X: 5" or "Content-Length : 5". Only the name part is compared without
        // case.
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0) {
            return trimmed(line.substr(colon + 1));
        }
    }
    return {};
}

// One accepted connection, plain or TLS, on a socket that never blocks.
// Every wait also watches the server's wake pipe, so stopping the server
// never waits on a client.
class LoopbackServer::Connection {
public:
    // O_NONBLOCK makes reads and writes return at once; every wait then happens in waitFor, where
    // the wake pipe can interrupt it. The descriptor stays owned by serve, which closes it.
    Connection(int fd, SSL_CTX* tlsContext, int wakeFd) : _fd(fd), _wakeFd(wakeFd) {
        fcntl(_fd, F_SETFL, fcntl(_fd, F_GETFL) | O_NONBLOCK);
        if (tlsContext != nullptr) {
            _ssl = SSL_new(tlsContext);
            SSL_set_fd(_ssl, _fd);
        }
    }
    ~Connection() {
        if (_ssl != nullptr) {
            SSL_free(_ssl);
        }
    }

    // Plain connections have nothing to negotiate. For TLS, SSL_accept is retried after waiting
    // for whatever OpenSSL asks for, and any other error or a stop fails the handshake.
    bool handshake() {
        if (_ssl == nullptr) {
            return true;
        }
        while (true) {
            int result = SSL_accept(_ssl);
            if (result == 1) {
                return true;
            }
            if (!waitAsAsked(SSL_get_error(_ssl, result))) {
                return false;
            }
        }
    }

    // Reads until the head and the body its Content-Length announces are in.
    bool readRequest(ReceivedRequest& request) {
        std::string received;
        size_t headEnd;
        while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
            if (!readSome(received)) {
                return false;
            }
        }
        if (!parseHead(received.substr(0, headEnd), request)) {
            return false;
        }
        // A missing or non-numeric Content-Length reads as 0, so no body is awaited.
        size_t bodyLength = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
        // Bytes that arrived after the blank line start the body; anything past bodyLength is
        // dropped below.
        std::string body = received.substr(headEnd + 4);
        while (body.size() < bodyLength) {
            if (!readSome(body)) {
                return false;
            }
        }
        request.body = body.substr(0, bodyLength);
        return true;
    }

    // False once the client has hung up or the server stops.
    bool write(const std::string& data) {
        // Loops over partial writes. The plain send uses MSG_NOSIGNAL so a closed peer gives an
        // error instead of SIGPIPE; the TLS path relies on serve blocking SIGPIPE for the thread.
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t written = _ssl != nullptr
                                  ? SSL_write(_ssl, data.data() + sent, static_cast<int>(data.size() - sent))
                                  : ::send(_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (written > 0) {
                sent += static_cast<size_t>(written);
            } else if (!waitToRetryWrite(static_cast<int>(written))) {
                return false;
            }
        }
        return true;
    }

    // Until the client hangs up or the server stops.
    void waitForHangUp() {
        std::string ignored;
        // Discards whatever arrives until readSome reports an orderly close, an error, or a stop.
        while (readSome(ignored)) {
        }
    }

private:
    // False when the server stops meanwhile.
    bool waitFor(short events) {
        pollfd fds[2] = {{_fd, events, 0}, {_wakeFd, POLLIN, 0}};
        // No timeout; a failed poll, such as one interrupted by a signal, is simply retried.
        while (poll(fds, 2, -1) < 0) {
        }
        // The destructor's wake byte is never read, so it stays readable: once it is written, this
        // wait and every later one, and serve's poll too, see it at once.
        return (fds[1].revents & POLLIN) == 0;
    }

    bool waitReadable() { return waitFor(POLLIN); }

    bool waitAsAsked(int sslError) {
        if (sslError == SSL_ERROR_WANT_READ) {
            return waitFor(POLLIN);
        }
        // Only SSL_ERROR_WANT_READ and SSL_ERROR_WANT_WRITE lead to a wait; every other TLS error
        // ends the operation.
        return sslError == SSL_ERROR_WANT_WRITE && waitFor(POLLOUT);
    }

    bool waitToRetryWrite(int result) {
        if (_ssl != nullptr) {
            return waitAsAsked(SSL_get_error(_ssl, result));
        }
        // Plain sockets retry only would-block or interrupted calls; other errors, such as a reset
        // peer, end the write.
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && waitFor(POLLOUT);
    }

    bool readSome(std::string& into) {
        char buffer[kReadChunk];
        while (true) {
            // OpenSSL can hold decrypted bytes that poll on the socket cannot see, so those are
            // read without waiting first.
            bool buffered = _ssl != nullptr && SSL_pending(_ssl) > 0;
            if (!buffered && !waitReadable()) {
                return false;
            }
            int count = _ssl != nullptr ? SSL_read(_ssl, buffer, sizeof(buffer))
                                        : static_cast<int>(recv(_fd, buffer, sizeof(buffer), 0));
            // True as soon as at least one byte has been appended, even if the caller needs more.
            if (count > 0) {
                into.append(buffer, static_cast<size_t>(count));
                return true;
            }
            const bool again = _ssl != nullptr ? SSL_get_error(_ssl, count) == SSL_ERROR_WANT_READ
                                               : count < 0 && (errno == EAGAIN || errno == EINTR);
            if (!again) {
                return false;
            }
        }
    }

    int _fd;
    int _wakeFd;
    SSL* _ssl = nullptr;
};

LoopbackServer::LoopbackServer(Handler handler, SSL_CTX* tlsContext)
    : _handler(std::move(handler)), _tlsContext(tlsContext) {
    _listenFd = boundLoopbackSocket();
    _port = portOf(_listenFd);
    // The SOMAXCONN backlog lets later clients connect while the thread is still busy with an
    // earlier connection.
    if (listen(_listenFd, SOMAXCONN) != 0 || pipe2(_wakePipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("loopback server: cannot listen");
    }
    // Started last, once the listening socket and the pipe exist, because serve uses both.
    _thread = std::thread(&LoopbackServer::serve, this);
}

LoopbackServer::~LoopbackServer() {
    char stop = 1;
    // The byte's value does not matter; its presence in the pipe is the stop signal.
    ssize_t ignored = ::write(_wakePipe[1], &stop, 1);
    (void)ignored;
    // Joining before closing means serve never polls a closed descriptor.
    _thread.join();
    close(_listenFd);
    close(_wakePipe[0]);
    close(_wakePipe[1]);
}

std::string LoopbackServer::url(const std::string& path) const {
    return std::string(_tlsContext != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) +
           path;
}

std::vector<ReceivedRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Returns a copy, so the caller can read it while the server thread keeps appending.
    return _requests;
}

size_t LoopbackServer::requestCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests.size();
}

bool LoopbackServer::waitForRequests(size_t count) const {
    // Busy-waits with yields for up to kRequestWait, 60 seconds, and returns false if the count is
    // still short then.
    auto deadline = std::chrono::steady_clock::now() + kRequestWait;
    while (requestCount() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

int LoopbackServer::closedPort() {
    // Binds to get a free port, then closes the socket without listening, so at that moment
    // nothing listens on the returned port.
    int fd = boundLoopbackSocket();
    int port = portOf(fd);
    close(fd);
    return port;
}

void LoopbackServer::serve() {
    // TLS writes to a client that already hung up would otherwise raise
    // SIGPIPE and end the test binary.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The mask applies to this thread only, which is the one that writes to clients.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    while (true) {
        pollfd fds[2] = {{_listenFd, POLLIN, 0}, {_wakePipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            continue;
        }
        // The stop is checked before accept, so a connection still waiting in the backlog is not
        // served once stop is asked for.
        if (fds[1].revents & POLLIN) {
            return;
        }
        int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            handle(fd);
            close(fd);
        }
    }
}

void LoopbackServer::handle(int fd) {
    Connection connection(fd, _tlsContext, _wakePipe[0]);
    ReceivedRequest request;
    // A failed handshake or an incomplete request is neither recorded nor answered; serve just
    // closes the socket.
    if (!connection.handshake() || !connection.readRequest(request)) {
        return;
    }
    // Recorded before the handler runs, so waitForRequests sees the request before any answer is
    // written.
    record(request);
    CannedResponse response = _handler(request);
    if (response.silent) {
        connection.waitForHangUp();
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const std::string& line : response.headerLines) {
        head += line + "\r\n";
    }
    // Each connection carries exactly one request, so the answer always announces the close.
    head += framingHeader(response) + "Connection: close\r\n\r\n";
    const std::string body = framedBody(response);
    if (response.endless) {
        // The head is written once, then the same body (one chunk each time when chunked) until a
        // write fails because the client hung up or the server is stopping.
        for (bool open = connection.write(head); open; open = connection.write(body)) {
        }
        return;
    }
    const std::string lastChunk = response.framing == Framing::Chunked ? "0\r\n\r\n" : "";
    // The result is not checked: a client that has already gone simply misses the answer.
    connection.write(head + body + lastChunk);
}

void LoopbackServer::record(const ReceivedRequest& request) {
    std::lock_guard<std::mutex> lock(_mutex);
    _requests.push_back(request);
}

}  // namespace testing_support
