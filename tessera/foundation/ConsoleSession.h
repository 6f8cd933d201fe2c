#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "tessera/foundation/ConsoleClient.h"
#include "tessera/foundation/ConsoleInput.h"
#include "tessera/foundation/ConsoleUpload.h"

namespace tessera {

class Console;

// One client of the console, on the thread that serves it: runs the command
// lines and uploads the client sends through the console's table, each
// followed by a prompt, as far as the work it already has waiting for the
// main thread and the replies waiting for it allow. Past that, what it sends
// waits in the network.
class ConsoleSession {
public:
    static constexpr int kMaxWorkInFlight = 64;

    // Registers the client with the console, so that the replies to its
    // descriptor reach its queue.
    ConsoleSession(Console& console, int fd);
    // Unregisters it; the descriptor is the caller's to close.
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    const std::shared_ptr<ConsoleClient>& getClient() const { return _client; }

    void receive(const char* data, size_t size);
    // The client sends no more; its last line needs no line feed.
    void endOfInput();
    // Runs what has been received and not yet run, as far as it may.
    void runReceived();
    // The client's socket failed.
    void fail() { _broken = true; }

    // Stopped with input left to run, which it now may.
    bool hasInputToRun() const;
    bool wantsInput() const;
    // To be let go at once: it failed, or sent a line too long.
    bool isBroken() const { return _broken; }
    // Nothing more to run: it left, or its input ended and all of it ran.
    bool isDone() const;

private:
    bool mayRun() const;
    void runLine(const std::string& line);
    void startUpload(const std::string& name);
    void endUpload();
    void cutUploadShort();

    Console& _console;
    std::shared_ptr<ConsoleClient> _client;
    ConsoleInput _input;
    std::unique_ptr<ConsoleUpload> _upload;
    bool _broken = false;
    bool _stalled = false;
};

}  // namespace tessera
