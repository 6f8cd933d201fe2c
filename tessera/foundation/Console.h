#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tessera/foundation/ConsoleUpload.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

class ConsoleClient;
class ConsoleSession;

// The engine's debug console: a table of text commands whose handlers answer
// on a client's descriptor, and a bounded queue of the engine's log lines for
// the clients. The director owns one and runs, once a main-loop step, the
// work the handlers hand to the main thread, a budget's worth at a time; a
// handler itself touches nothing of the engine, so it may run on any one
// thread.
//
// Nothing serves the console unless listenOnPort is called, which only
// listens on 127.0.0.1; until then uploads are refused. The server's thread
// serves every client at once, never waiting for one: what a client is
// answered waits in its own queue (ConsoleClient) until it reads it.
class Console {
public:
    using Callback = std::function<void(int fd, const std::string& arguments)>;

    struct Command {
        std::string name;
        std::string help;
        Callback callback;
    };

    // Logged lines kept for the clients at most; the oldest go first.
    static constexpr size_t kMaxDebugStringBytes = 256 * 1024;
    // The largest file an upload may write.
    static constexpr size_t kMaxUploadBytes = ConsoleUpload::kMaxBytes;
    // Swipe and tap coordinates are clamped to this distance from the origin.
    static constexpr float kMaxTouchCoordinate = 4096.0f;
    // What one main-loop step does of the work handed to the main thread: a
    // simulated touch costs one unit of it, any other command's work
    // kCommandWorkCost. The rest waits for the next step.
    static constexpr int kWorkBudgetPerStep = 256;
    static constexpr int kCommandWorkCost = 16;

    Console();
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Main thread. Serves the console on 127.0.0.1 at the port (0 picks a free
    // one) from a thread of its own, and enables uploads into the file
    // utilities' writable path. False, logged, when it cannot listen.
    bool listenOnPort(int port);
    // The port listened on, or -1.
    int getListeningPort() const;

    // The log hand-off: queues a copy of the line while debug messages are on.
    void log(const char* text);
    // Takes the queued lines, oldest first.
    std::deque<std::string> takeDebugStrings();
    bool isSendingDebugStrings() const { return _sendDebugStrings; }

    // Main thread, once a main-loop step whatever the director's state: runs
    // the work the handlers queued, in order, as far as kWorkBudgetPerStep
    // goes.
    void runMainThreadWork();

    const std::map<std::string, Command>& getCommands() const { return _commands; }

    void commandConfig(int fd, const std::string& arguments);
    void commandExit(int fd, const std::string& arguments);
    void commandFileUtils(int fd, const std::string& arguments);
    void commandHelp(int fd, const std::string& arguments);
    void commandProjection(int fd, const std::string& arguments);
    void commandResolution(int fd, const std::string& arguments);
    void commandSceneGraph(int fd, const std::string& arguments);
    void commandTextures(int fd, const std::string& arguments);
    void commandDirector(int fd, const std::string& arguments);
    void commandTouch(int fd, const std::string& arguments);
    // The whole line's form: the file name, a space, the Base64 data. A
    // client's upload is read as it comes instead (ConsoleSession).
    void commandUpload(int fd, const std::string& arguments);

    // The console that tessera::log offers its lines to: the director's.
    static void setLogConsole(Console* console);
    // Any thread.
    static void offerLogLine(const char* line);

private:
    friend class ConsoleSession;

    using Handler = void (Console::*)(int fd, const std::string& arguments);
    // Does some of a piece of main-thread work within the budget, taking what
    // it spends from it; true when the work is done.
    using WorkStep = std::function<bool(std::string& reply, int& budget)>;

    struct Work {
        // Null for a descriptor that no client of the server holds.
        std::shared_ptr<ConsoleClient> client;
        int fd = -1;
        // Its reply's place in the client's queue, when it answers.
        uint64_t place = 0;
        // An answer only, dropped once the client has gone.
        bool answers = false;
        WorkStep step;
    };

    static void setLogConsoleIfCurrent(Console* current, Console* replacement);

    void addCommand(const std::string& name, const std::string& help, Handler handler);

    void addClient(const std::shared_ptr<ConsoleClient>& client);
    void removeClient(const std::shared_ptr<ConsoleClient>& client);
    std::shared_ptr<ConsoleClient> findClient(int fd) const;

    // Replies made on the handler's thread.
    void reply(int fd, std::string bytes);
    __attribute__((format(printf, 3, 4))) void replyFormatted(int fd, const char* format, ...);
    // For the few replies that go out with their terminating zero byte.
    void replyWithTerminator(int fd, const char* text);

    void performInMainThread(int fd, std::function<void()> effect);
    void answerInMainThread(int fd, std::function<void(std::string& reply)> answer);
    void queueWork(int fd, bool answers, WorkStep step);
    bool runWork(Work& work, int& budget);

    void commandDebugMessages(int fd, const std::string& arguments);
    void commandFPS(int fd, const std::string& arguments);
    void performTouchPath(int fd, std::vector<Vec2> path);

    // Null, the refusal answered, when the upload cannot start.
    std::unique_ptr<ConsoleUpload> openUpload(int fd, const std::string& name);
    void finishUpload(int fd, ConsoleUpload& upload);
    // Drops an upload whose line never ended, its file unwritten.
    void abandonUpload(int fd, std::unique_ptr<ConsoleUpload> upload);

    void serve();
    std::vector<pollfd> watchedDescriptors(int* timeout);
    void acceptClients();
    void readFrom(ConsoleSession& session);
    void sendAndLetGo();
    void forwardDebugStrings();
    void wakeServer();
    void drainWakeUps();

    int _listenSocket = -1;
    std::thread _thread;
    std::atomic<bool> _running{false};
    std::atomic<bool> _endThread{false};
    // Wakes the server's poll for a log line, finished work or the end.
    int _wakeReader = -1;
    std::atomic<int> _wakeWriter{-1};
    std::string _writablePath;
    std::map<std::string, Command> _commands;

    // The server's thread only.
    std::vector<std::unique_ptr<ConsoleSession>> _sessions;
    std::chrono::steady_clock::time_point _acceptResumes{};
    bool _acceptFailing = false;

    mutable std::mutex _clientsMutex;
    std::map<int, std::shared_ptr<ConsoleClient>> _clients;

    std::atomic<bool> _sendDebugStrings{false};
    std::mutex _debugStringsMutex;
    std::deque<std::string> _debugStrings;
    size_t _debugStringBytes = 0;

    std::mutex _workMutex;
    std::deque<Work> _mainThreadWork;

    // Main thread only.
    std::optional<Work> _currentWork;
    int _touchID = 0;
};

}  // namespace tessera
