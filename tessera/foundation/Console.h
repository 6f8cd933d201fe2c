#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tessera/foundation/Vec2.h"

namespace tessera {

// The engine's debug console: a table of text commands whose handlers answer
// on a client's descriptor, and a bounded queue of the engine's log lines for
// the clients. The director owns one and runs, once a main-loop step, the
// work the handlers hand to the main thread; a handler itself touches nothing
// of the engine, so it may run on any one thread.
//
// Nothing serves the console unless listenOnPort is called, which only
// listens on 127.0.0.1; until then uploads are refused.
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
    static constexpr size_t kMaxUploadBytes = 8 * 1024 * 1024;
    // Swipe and tap coordinates are clamped to this distance from the origin.
    static constexpr float kMaxTouchCoordinate = 4096.0f;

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

    // Reads one command line from the client and runs it. False once the
    // client has gone or sent a line that is too long.
    bool serveCommand(int fd);

    // The log hand-off: queues a copy of the line while debug messages are on.
    void log(const char* text);
    // Takes the queued lines, oldest first.
    std::deque<std::string> takeDebugStrings();
    bool isSendingDebugStrings() const { return _sendDebugStrings; }

    // Main thread, once a main-loop step whatever the director's state: runs
    // the work the handlers queued, in order, then closes the descriptors of
    // the clients that left.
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
    void commandUpload(int fd, const std::string& arguments);

    // The console that tessera::log offers its lines to: the director's.
    static void setLogConsole(Console* console);
    // Any thread.
    static void offerLogLine(const char* line);

private:
    enum class ReadEnd { Space, LineFeed, EndOfInput, Failure, TooLong };
    enum class UploadEnd { Complete, TooLarge, Failed };

    static void setLogConsoleIfCurrent(Console* current, Console* replacement);

    using Handler = void (Console::*)(int fd, const std::string& arguments);

    void addCommand(const std::string& name, const std::string& help, Handler handler);
    void performInMainThread(std::function<void()> work);
    void closeClient(int fd);

    void commandDebugMessages(int fd, const std::string& arguments);
    void commandFPS(int fd, const std::string& arguments);
    void sendTouchPath(std::vector<Vec2> path);

    ReadEnd readField(int fd, bool spaceEnds, std::string* text);
    bool readUploadName(int fd, std::string* name);
    UploadEnd receiveUpload(int fd, int file);
    bool readRestOfLine(int fd, const std::function<void(const unsigned char*, size_t)>& take);
    void skipRestOfLine(int fd);
    // 1 for a byte, 0 at the end of the input, -1 on an error, after a long
    // silence or when the server ends.
    int readByte(int fd, unsigned char* byte);
    bool waitReadable(int fd);

    void serve();
    bool isClient(int fd) const;
    void serveClient(int fd);
    void acceptClient();
    void forwardDebugStrings();
    void wakeServer();
    void drainWakeUps();

    int _listenSocket = -1;
    // The server's thread only.
    std::vector<int> _clientDescriptors;
    std::thread _thread;
    std::atomic<bool> _running{false};
    std::atomic<bool> _endThread{false};
    // Wakes the server's poll for a log line or for the end.
    int _wakeReader = -1;
    std::atomic<int> _wakeWriter{-1};
    std::string _writablePath;
    std::map<std::string, Command> _commands;

    std::atomic<bool> _sendDebugStrings{false};
    std::mutex _debugStringsMutex;
    std::deque<std::string> _debugStrings;
    size_t _debugStringBytes = 0;

    std::mutex _workMutex;
    std::vector<std::function<void()>> _mainThreadWork;
    std::vector<int> _descriptorsToClose;

    // Main thread only.
    int _touchID = 0;
};

}  // namespace tessera
