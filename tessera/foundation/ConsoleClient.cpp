/*
 * Keeps one client's replies in command order and sends them without blocking. Any thread adds
 * replies or reserves a numbered place that the main thread fills later. sendReady sends only
 * while the front reply is ready, so an unfilled place holds back everything after it. One mutex
 * guards the queue, and once close has run, later adds and fills do nothing.
 */
#include "tessera/foundation/ConsoleClient.h"

#include <sys/socket.h>

#include <cerrno>

namespace tessera {

const std::string& ConsoleClient::prompt() {
    // The length 3 keeps the terminating zero byte, so it is sent with the prompt.
    static const std::string text("> ", 3);
    return text;
}

void ConsoleClient::add(std::string bytes) {
    if (!bytes.empty()) {
        push(Reply{std::move(bytes), true, false});
    }
}

void ConsoleClient::addPrompt() {
    push(Reply{prompt(), true, true});
}

uint64_t ConsoleClient::reservePlace() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Places count across the client's life: with _firstPlace 5 and two replies waiting, this one
    // is 7. Once closed, the number is still returned but nothing holds it, and fill ignores it.
    const uint64_t place = _firstPlace + _replies.size();
    if (!_closed) {
        _replies.push_back(Reply{{}, false, false});
    }
    return place;
}

// A reply awaited keeps those after it from going, so its place is still here
// unless the client has been let go.
void ConsoleClient::fill(uint64_t place, std::string bytes) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_closed || place < _firstPlace || place - _firstPlace >= _replies.size()) {
        return;
    }
    Reply& reply = _replies[place - _firstPlace];
    reply.bytes = std::move(bytes);
    reply.ready = true;
    // The placeholder counted zero bytes, so its size is added only now.
    _queuedBytes += reply.bytes.size();
}

bool ConsoleClient::sendReady() {
    std::lock_guard<std::mutex> lock(_mutex);
    while (!_closed && !_replies.empty() && _replies.front().ready) {
        const Reply& reply = _replies.front();
        // A prompt goes unsent when what came since the last prompt already ended with one.
        const bool skipped = reply.prompt && _sentOfFirst == 0 && _replyEndsWithPrompt;
        while (!skipped && _sentOfFirst < reply.bytes.size()) {
            const ssize_t sent = ::send(_fd, reply.bytes.data() + _sentOfFirst,
                                        reply.bytes.size() - _sentOfFirst, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                _sentOfFirst += static_cast<size_t>(sent);
            } else if (sent < 0 && errno == EINTR) {
                continue;
            } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The socket takes no more; the client has overflowed if the bound's worth also
                // waits here. True keeps the client, to be sent to later.
                _overflowed = _queuedBytes >= kMaxQueuedBytes;
                return true;
            } else {
                // A zero return or any other error means the client has gone.
                return false;
            }
        }
        if (reply.prompt) {
            _replyEndsWithPrompt = false;
        } else if (!reply.bytes.empty()) {
            _replyEndsWithPrompt =
                reply.bytes.size() >= prompt().size() &&
                reply.bytes.compare(reply.bytes.size() - prompt().size(), prompt().size(), prompt()) == 0;
        }
        // A reply leaves the count only once fully sent, so a partly sent one still counts toward
        // the bound.
        _queuedBytes -= reply.bytes.size();
        _replies.pop_front();
        ++_firstPlace;
        _sentOfFirst = 0;
    }
    return true;
}

bool ConsoleClient::hasReady() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_replies.empty() && _replies.front().ready;
}

bool ConsoleClient::isDrained() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _replies.empty();
}

bool ConsoleClient::isFull() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queuedBytes >= kMaxQueuedBytes;
}

bool ConsoleClient::hasOverflowed() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _overflowed;
}

void ConsoleClient::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    _closed = true;
    _replies.clear();
    _queuedBytes = 0;
}

bool ConsoleClient::isClosed() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _closed;
}

void ConsoleClient::push(Reply reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_closed) {
        return;
    }
    _queuedBytes += reply.bytes.size();
    _replies.push_back(std::move(reply));
}

}  // namespace tessera
