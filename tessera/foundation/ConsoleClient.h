#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace tessera {

// A client of the console as the console's thread and the main thread both
// see it: its descriptor and the replies waiting for it, in the order of its
// commands. A reply made on the main thread fills a place reserved when its
// command ran, so it comes before the prompt and the replies that follow.
// Only the console's thread sends, and never waits for the client: what the
// socket does not take waits here. A client that lets the bound's worth
// gather while its socket takes no more has stopped reading.
class ConsoleClient {
public:
    // Replies waiting beyond what the socket holds.
    static constexpr size_t kMaxQueuedBytes = 1024 * 1024;

    // "> " with its terminating zero byte, as it is sent.
    static const std::string& prompt();

    explicit ConsoleClient(int fd) : _fd(fd) {}
    ConsoleClient(const ConsoleClient&) = delete;
    ConsoleClient& operator=(const ConsoleClient&) = delete;

    int getDescriptor() const { return _fd; }

    // Any thread.
    void add(std::string bytes);
    // The prompt after a command, unless the command's reply already ends
    // with one.
    void addPrompt();
    // A place for a reply that comes later, filled with `fill`.
    uint64_t reservePlace();
    void fill(uint64_t place, std::string bytes);

    // The console's thread: sends the replies that are ready, in order, as
    // far as the socket takes them at once. False when the client has gone.
    bool sendReady();
    bool hasReady() const;
    // Every reply sent, none awaited.
    bool isDrained() const;
    // The bound's worth of replies waits; the client is answered no more
    // until some has gone.
    bool isFull() const;
    // Full while its socket took no more: it is to be let go.
    bool hasOverflowed() const;

    // The client asked to leave once its replies are sent.
    void leave() { _leaving = true; }
    bool isLeaving() const { return _leaving; }
    // The console has let the client go: nothing more is kept for it.
    void close();
    bool isClosed() const;

    // Main-thread work queued for the client and not yet done.
    void workQueued() { ++_workInFlight; }
    void workDone() { --_workInFlight; }
    int getWorkInFlight() const { return _workInFlight; }

private:
    struct Reply {
        std::string bytes;
        bool ready = true;
        bool prompt = false;
    };

    void push(Reply reply);

    const int _fd;
    mutable std::mutex _mutex;
    std::deque<Reply> _replies;
    // The place of the first reply in the queue.
    uint64_t _firstPlace = 0;
    // Bytes of the first reply already sent.
    size_t _sentOfFirst = 0;
    size_t _queuedBytes = 0;
    bool _overflowed = false;
    bool _closed = false;
    // What was sent since the last prompt ends with a prompt of its own,
    // as the main thread's dumps do.
    bool _replyEndsWithPrompt = false;
    std::atomic<bool> _leaving{false};
    std::atomic<int> _workInFlight{0};
};

}  // namespace tessera
