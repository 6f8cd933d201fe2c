/*
 * Runs a text console over TCP on the loopback address. A server thread accepts clients, hands
 * each client's bytes to its ConsoleSession, and sends the replies queued on each ConsoleClient.
 * Commands that touch the engine are queued as Work items and run in budgeted steps by
 * runMainThreadWork on the main thread. Log lines arrive through offerLogLine under a process-wide
 * mutex, wait in a byte-bounded queue and are forwarded by the server to every client. The server
 * sleeps in poll and is woken through a non-blocking pipe; listenOnPort must succeed before serve
 * runs, and the destructor joins the thread before closing its descriptors.
 */
#include "tessera/foundation/Console.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/ConsoleClient.h"
#include "tessera/foundation/ConsoleSession.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/RandomGenerator.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

namespace {

// Room for 16385 characters and the terminating zero.
constexpr size_t kFormattedSendSize = 16386;
// Caps each recv in readFrom, which reads into a stack buffer of this size; bytes beyond it wait
// for the next poll round.
constexpr size_t kReadChunkBytes = 64 * 1024;
// Connections the kernel holds for the server before it accepts them.
constexpr int kListenBacklog = SOMAXCONN;
// Clients accepted in a row before the others are served again.
constexpr int kMaxAcceptsAtOnce = 64;
// With no descriptor to spare, the server waits this long before it tries to
// accept again, rather than meeting the same failure over and over.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(200);
// The largest value a TCP port can hold. Port 0 passes the check and lets the kernel choose, which
// getListeningPort then reports.
constexpr int kMaxPort = 65535;
// Help texts line up at the fourth tab stop; names of 24 characters or more
// get no tab.
constexpr size_t kHelpTabWidth = 8;
constexpr size_t kHelpTabStops = 3;
constexpr size_t kHelpLongName = 24;
// The highest policy number commandResolution accepts, inclusive; 0 is the lowest.
constexpr int kLargestResolutionPolicy = static_cast<int>(ResolutionPolicy::UNKNOWN);

// A function-local static is built on its first call, so the mutex exists for any caller whatever
// the order in which statics are initialised.
std::mutex& logConsoleMutex() {
    static std::mutex mutex;
    return mutex;
}
Console* logConsole = nullptr;

// What the socket takes at once, without SIGPIPE for a client that left; the
// rest is dropped. For descriptors that no client of the server holds.
void sendAtOnce(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_DONTWAIT makes a full socket buffer end the loop with EAGAIN instead of blocking the
        // caller. MSG_NOSIGNAL turns a departed peer into an error return. Only EINTR retries.
        const ssize_t written =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            sent += static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

std::string formattedV(const char* format, va_list args) {
    char buffer[kFormattedSendSize];
    // With a 20000-character result, vsnprintf writes 16385 characters plus the zero and returns
    // 20000, so the string below is cut to 16385.
    const int length = vsnprintf(buffer, sizeof(buffer), format, args);
    if (length < 0) {
        return {};
    }
    // vsnprintf answers the length it wanted, which may exceed what it wrote.
    return std::string(buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
}

__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formattedV(format, args);
    va_end(args);
    return text;
}

// Splits at every single space, so two spaces in a row give an empty word.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    // "swipe 1 2" gives "swipe", "1" and "2"; a trailing space gives an empty last word.
    for (size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', start)) {
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    // The text after the last space is always pushed, so even empty input gives one empty word and
    // words[0] exists for commandTouch.
    words.push_back(text.substr(start));
    return words;
}

// The whole text reads as a number. NaN is not one: no point can be made of it.
bool isNumber(const std::string& text) {
    // Empty text would pass the end check below, because strtod leaves end at the terminating
    // zero. strtod also skips leading whitespace, so " 5" would pass. Both are turned away here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Trailing characters leave end short of the zero, as with "12px". "inf" passes and is clamped
    // by touchCoordinate.
    return *end == '\0' && !std::isnan(value);
}

float touchCoordinate(const std::string& word) {
    // Only called on words that isNumber accepted. The clamp bounds infinities and huge values to
    // plus or minus kMaxTouchCoordinate before the value narrows to float.
    const double value = std::strtod(word.c_str(), nullptr);
    return static_cast<float>(std::clamp(value, -static_cast<double>(Console::kMaxTouchCoordinate),
                                         static_cast<double>(Console::kMaxTouchCoordinate)));
}

// Up to `count` integers in a row, as scanf reads them: the first that cannot
// be read and every one after it count as 0.
std::vector<long> readIntegers(const std::string& text, size_t count) {
    // strtol skips leading spaces, so "640 480" with a count of 3 reads 640 and 480 and leaves 0.
    // "abc 5" stops at once and gives all zeros.
    std::vector<long> values(count, 0);
    const char* cursor = text.c_str();
    for (long& value : values) {
        char* end = nullptr;
        const long read = std::strtol(cursor, &end, 10);
        if (end == cursor) {
            break;
        }
        value = read;
        cursor = end;
    }
    return values;
}

// Truncated toward zero; a size too large for an int shows as the largest.
int truncated(float value) {
    // The negated comparison is false for NaN, so NaN falls into this branch and maps to 0; any
    // value at or below INT_MIN gives INT_MIN.
    if (!(value > static_cast<float>(INT_MIN))) {
        return std::isnan(value) ? 0 : INT_MIN;
    }
    // static_cast<float>(INT_MAX) rounds up to 2^31, so any float that passes this test fits the
    // int cast below; 1e10f gives INT_MAX.
    if (!(value < static_cast<float>(INT_MAX))) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

const char* projectionName(Director::Projection projection) {
    // Switches on the underlying integer, so any value other than 0, 1 or 2 reads as "unknown".
    switch (static_cast<int>(projection)) {
        case 0:
            return "2d";
        case 1:
            return "3d";
        case 2:
            return "custom";
        default:
            return "unknown";
    }
}

void appendNode(const Node* node, int depth, std::string* text, int* total) {
    // Every node visited is counted, the root included. A node at depth 2 is written as "-- "
    // followed by its description, and the scene itself as a leading space and its description.
    ++*total;
    *text += std::string(static_cast<size_t>(depth), '-') + " " + node->description() + "\n";
    for (const Node* child : node->getChildren()) {
        appendNode(child, depth + 1, text, total);
    }
}

std::string sceneGraphText() {
    std::string text = "\n";
    int total = 0;
    if (const Scene* scene = Director::getInstance()->getRunningScene()) {
        appendNode(scene, 0, &text, &total);
    }
    // With no running scene the text is a blank line, "Total Nodes: 0" and the prompt.
    return text + "Total Nodes: " + std::to_string(total) + "\n" + ConsoleClient::prompt();
}

std::string fileUtilsText() {
    FileUtils* fileUtils = FileUtils::getInstance();
    // Without a FileUtils instance, only the prompt is sent back.
    if (fileUtils == nullptr) {
        return ConsoleClient::prompt();
    }
    std::string text = "\nSearch Paths:\n";
    for (const std::string& path : fileUtils->getSearchPaths()) {
        text += path + "\n";
    }
    text += "\nResolution Order:\n";
    for (const std::string& order : fileUtils->getSearchResolutionsOrder()) {
        text += order + "\n";
    }
    text += "\nWriteble Path:\n" + fileUtils->getWritablePath() + "\n";
    text += "\nFull Path Cache:\n";
    for (const auto& [name, fullPath] : fileUtils->getFullPathCache()) {
        text += name + " -> " + fullPath + "\n";
    }
    return text + ConsoleClient::prompt();
}

std::string resolutionText() {
    Director* director = Director::getInstance();
    const Size points = director->getWinSize();
    const Size pixels = director->getWinSizeInPixels();
    Size design;
    // Without a GL view, the design size and visible rectangle stay default-constructed and the
    // policy reads as UNKNOWN's number.
    int policy = static_cast<int>(ResolutionPolicy::UNKNOWN);
    Rect visible;
    if (const GLView* view = director->getOpenGLView()) {
        design = view->getDesignResolutionSize();
        policy = static_cast<int>(view->getResolutionPolicy());
        visible = view->getVisibleRect();
    }
    // Every float goes through truncated, so NaN or oversized sizes never reach an out-of-range
    // int conversion. No prompt follows this text.
    return formatted(
        "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
        "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
        truncated(points.width), truncated(points.height), truncated(pixels.width), truncated(pixels.height),
        truncated(design.width), truncated(design.height), policy, truncated(visible.origin.x),
        truncated(visible.origin.y), truncated(visible.size.width), truncated(visible.size.height));
}

// A tap, or a swipe with its moves one unit apart along the axis of the longer
// distance; the other coordinate follows the straight line between the ends.
std::vector<Vec2> swipePath(const Vec2& from, const Vec2& to) {
    const float dx = std::fabs(from.x - to.x);
    const float dy = std::fabs(from.y - to.y);
    // On a tie, as from (0,0) to (3,3), the path steps along y.
    const bool alongX = dx > dy;
    const float distance = alongX ? dx : dy;
    // From (0,0) to (3.5,1), distance is 3.5 and ceil(3.5)-1 gives 3 moves, at (1,0.29), (2,0.57)
    // and (3,0.86), then the end point: five points in all. A tap, or a distance of 1 or less,
    // gives just the two ends.
    const int moves = distance > 1.0f ? static_cast<int>(std::ceil(distance)) - 1 : 0;
    const float step = alongX ? (to.x > from.x ? 1.0f : -1.0f) : (to.y > from.y ? 1.0f : -1.0f);

    std::vector<Vec2> path;
    path.reserve(static_cast<size_t>(moves) + 2);
    path.push_back(from);
    for (int move = 1; move <= moves; ++move) {
        const float travelled = static_cast<float>(move);
        if (alongX) {
            path.emplace_back(from.x + step * travelled, from.y + (to.y - from.y) * travelled / distance);
        } else {
            path.emplace_back(from.x + (to.x - from.x) * travelled / distance, from.y + step * travelled);
        }
    }
    path.push_back(to);
    return path;
}

}  // namespace

// Construction and the log hand-off

Console::Console() {
    // Each registration replaces any earlier command of the same name in _commands.
    addCommand("config", "Print the Configuration object", &Console::commandConfig);
    addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
               &Console::commandDebugMessages);
    addCommand("exit", "Close connection to the console", &Console::commandExit);
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
               &Console::commandFileUtils);
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ", &Console::commandFPS);
    addCommand("help", "Print this message", &Console::commandHelp);
    addCommand("projection", "Change or print the current projection. Args: [2d | 3d]",
               &Console::commandProjection);
    addCommand("resolution",
               "Change or print the window resolution. Args: [width height resolution_policy | ]",
               &Console::commandResolution);
    addCommand("scenegraph", "Print the scene graph", &Console::commandSceneGraph);
    addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ",
               &Console::commandTextures);
    addCommand("director", "director commands, type -h or [director help] to list supported directives",
               &Console::commandDirector);
    addCommand("touch",
               "simulate touch event via console, type -h or [touch help] to list supported directives",
               &Console::commandTouch);
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]", &Console::commandUpload);
}

Console::~Console() {
    // Detaches from the log first, and only if this console is the current one. offerLogLine then
    // cannot reach this object while it is torn down, and a console set later is kept.
    setLogConsoleIfCurrent(this, nullptr);
    if (_running) {
        // The thread is told to end and woken out of poll, then joined before the descriptors it
        // polls are closed. The exchange leaves -1, so a concurrent wakeServer finds no writer.
        _endThread = true;
        wakeServer();
        _thread.join();
        ::close(_listenSocket);
        ::close(_wakeReader);
        ::close(_wakeWriter.exchange(-1));
    }
    // Sessions still held are closed after the join, so no server code is using them.
    for (const auto& session : _sessions) {
        session->getClient()->close();
        ::close(session->getClient()->getDescriptor());
    }
    _sessions.clear();
}

void Console::addCommand(const std::string& name, const std::string& help, Handler handler) {
    // The lambda keeps this and the member pointer, binding the handler to this console.
    _commands[name] = Command{name, help, [this, handler](int fd, const std::string& arguments) {
                                  (this->*handler)(fd, arguments);
                              }};
}

void Console::setLogConsole(Console* console) {
    std::lock_guard<std::mutex> lock(logConsoleMutex());
    logConsole = console;
}

void Console::setLogConsoleIfCurrent(Console* current, Console* replacement) {
    std::lock_guard<std::mutex> lock(logConsoleMutex());
    // Only the console that is still registered is replaced, so clearing one console cannot unset
    // another that was set later.
    if (logConsole == current) {
        logConsole = replacement;
    }
}

// Under the lock, so the console cannot be destroyed while a line is handed to it.
void Console::offerLogLine(const char* line) {
    std::lock_guard<std::mutex> lock(logConsoleMutex());
    if (logConsole != nullptr) {
        logConsole->log(line);
    }
}

void Console::log(const char* text) {
    if (!_sendDebugStrings) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_debugStringsMutex);
        _debugStrings.emplace_back(text);
        // A single line larger than kMaxDebugStringBytes is itself dropped, because the loop pops
        // until the total fits, and that can empty the queue.
        _debugStringBytes += _debugStrings.back().size();
        // Nothing may read the lines for a long time: the oldest make room.
        while (_debugStringBytes > kMaxDebugStringBytes) {
            _debugStringBytes -= _debugStrings.front().size();
            _debugStrings.pop_front();
        }
    }
    // The server is woken outside the lock to forward the line. The wake does nothing before
    // listenOnPort or after the destructor's exchange.
    wakeServer();
}

std::deque<std::string> Console::takeDebugStrings() {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    std::deque<std::string> taken;
    // The lines are swapped out under the lock, so the server forwards them without holding it and
    // loggers are not kept waiting meanwhile.
    taken.swap(_debugStrings);
    _debugStringBytes = 0;
    return taken;
}

// The clients the server holds, by descriptor

void Console::addClient(const std::shared_ptr<ConsoleClient>& client) {
    std::lock_guard<std::mutex> lock(_clientsMutex);
    _clients[client->getDescriptor()] = client;
}

void Console::removeClient(const std::shared_ptr<ConsoleClient>& client) {
    std::lock_guard<std::mutex> lock(_clientsMutex);
    const auto found = _clients.find(client->getDescriptor());
    // Descriptor numbers are reused once closed, so only the very client stored under this number
    // is removed; a newer client that took the same number stays.
    if (found != _clients.end() && found->second == client) {
        _clients.erase(found);
    }
}

std::shared_ptr<ConsoleClient> Console::findClient(int fd) const {
    std::lock_guard<std::mutex> lock(_clientsMutex);
    const auto found = _clients.find(fd);
    return found != _clients.end() ? found->second : nullptr;
}

// Replies

void Console::reply(int fd, std::string bytes) {
    // A client the server holds gets the bytes queued in order with its other replies; any other
    // descriptor gets them written at once, without blocking.
    if (const std::shared_ptr<ConsoleClient> client = findClient(fd)) {
        client->add(std::move(bytes));
    } else {
        sendAtOnce(fd, bytes);
    }
}

void Console::replyFormatted(int fd, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formattedV(format, args);
    va_end(args);
    reply(fd, std::move(text));
}

void Console::replyWithTerminator(int fd, const char* text) {
    // The length includes the terminating zero, so that byte is sent after the text.
    reply(fd, std::string(text, std::strlen(text) + 1));
}

// The hand-off to the main thread

void Console::performInMainThread(int fd, std::function<void()> effect) {
    queueWork(fd, false, [effect = std::move(effect)](std::string&, int& budget) {
        effect();
        // Each simple effect costs kCommandWorkCost of the step's budget and finishes at once by
        // returning true.
        budget -= kCommandWorkCost;
        return true;
    });
}

void Console::answerInMainThread(int fd, std::function<void(std::string& reply)> answer) {
    queueWork(fd, true, [answer = std::move(answer)](std::string& reply, int& budget) {
        answer(reply);
        budget -= kCommandWorkCost;
        return true;
    });
}

// Work for a client of the server counts against what it may have in flight,
// and an answer takes its place among the client's replies now.
void Console::queueWork(int fd, bool answers, WorkStep step) {
    Work work;
    work.client = findClient(fd);
    work.fd = fd;
    work.answers = answers;
    work.step = std::move(step);
    if (work.client != nullptr) {
        work.client->workQueued();
        if (answers) {
            // The place is reserved when the work is queued, so the answer, computed later on the
            // main thread, keeps its order among the client's replies.
            work.place = work.client->reservePlace();
        }
    }
    // Only the push is locked here; findClient takes its own lock.
    std::lock_guard<std::mutex> lock(_workMutex);
    _mainThreadWork.push_back(std::move(work));
}

void Console::runMainThreadWork() {
    // Each call spends about kWorkBudgetPerStep units. An item may overdraw the budget, since it
    // is checked only before the next item.
    int budget = kWorkBudgetPerStep;
    bool finished = false;
    while (budget > 0) {
        // An unfinished item stays in _currentWork across calls and is resumed before anything new
        // is taken, so work runs in queue order and items never interleave.
        if (!_currentWork) {
            std::lock_guard<std::mutex> lock(_workMutex);
            if (_mainThreadWork.empty()) {
                break;
            }
            _currentWork = std::move(_mainThreadWork.front());
            _mainThreadWork.pop_front();
        }
        // A step that returns false has spent its budget without finishing; it is resumed on the
        // next call.
        if (!runWork(*_currentWork, budget)) {
            break;
        }
        // workDone balances the workQueued in queueWork, letting the client have more work in
        // flight.
        if (_currentWork->client != nullptr) {
            _currentWork->client->workDone();
        }
        _currentWork.reset();
        finished = true;
    }
    // The server may now read more from a client, or has replies to send.
    if (finished) {
        wakeServer();
    }
}

bool Console::runWork(Work& work, int& budget) {
    // An answer for a closed client is skipped for one budget unit; effects without an answer
    // still run.
    if (work.answers && work.client != nullptr && work.client->isClosed()) {
        --budget;
        return true;
    }
    std::string reply;
    if (!work.step(reply, budget)) {
        return false;
    }
    if (work.answers) {
        if (work.client != nullptr) {
            work.client->fill(work.place, std::move(reply));
        } else {
            sendAtOnce(work.fd, reply);
        }
    }
    return true;
}

// Commands

void Console::commandConfig(int fd, const std::string& /*arguments*/) {
    answerInMainThread(fd, [](std::string& reply) {
        // formatted caps the dictionary text at 16385 characters, and the prompt is appended after
        // the cut.
        reply = formatted("%s", Configuration::getInstance()->getInfo().c_str()) + ConsoleClient::prompt();
    });
}

void Console::commandDebugMessages(int fd, const std::string& arguments) {
    if (arguments == "on" || arguments == "off") {
        // Setting the flag sends no reply. log starts or stops queueing lines at once, and lines
        // already queued are still forwarded.
        _sendDebugStrings = arguments == "on";
        return;
    }
    replyFormatted(fd, "Debug message is: %s\n", _sendDebugStrings ? "on" : "off");
}

// A client of the server leaves once its replies are sent; any other
// descriptor is closed after the work already handed to the main thread.
void Console::commandExit(int fd, const std::string& /*arguments*/) {
    if (const std::shared_ptr<ConsoleClient> client = findClient(fd)) {
        client->leave();
        return;
    }
    // The close is queued behind earlier work for this descriptor, so those effects and their
    // answers come first.
    performInMainThread(fd, [fd] { ::close(fd); });
}

void Console::commandFileUtils(int fd, const std::string& arguments) {
    if (arguments == "flush") {
        performInMainThread(fd, [] {
            if (FileUtils* fileUtils = FileUtils::getInstance()) {
                fileUtils->purgeCachedEntries();
            }
        });
    } else if (arguments.empty()) {
        // A flush replies with nothing; an empty argument answers with the search paths,
        // resolution order, writable path and path cache.
        answerInMainThread(fd, [](std::string& reply) { reply = fileUtilsText(); });
    } else {
        replyFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                       arguments.c_str());
    }
}

void Console::commandFPS(int fd, const std::string& arguments) {
    if (arguments == "on" || arguments == "off") {
        const bool on = arguments == "on";
        performInMainThread(fd, [on] { Director::getInstance()->setDisplayStats(on); });
        return;
    }
    answerInMainThread(fd, [](std::string& reply) {
        reply = formatted("FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
    });
}

void Console::commandHelp(int fd, const std::string& /*arguments*/) {
    const char heading[] = "\nAvailable commands:\n";
    // sizeof counts the terminating zero, so a zero byte follows the heading in the reply.
    std::string text(heading, sizeof(heading));
    for (const auto& [name, command] : _commands) {
        text += "\t" + name;
        if (name.size() < kHelpLongName) {
            // "fps", with 3 characters, gets 3 tabs and "scenegraph", with 10, gets 2, putting
            // both help texts at one column. The guard above keeps this size_t subtraction from
            // wrapping for names of 32 characters or more.
            text += std::string(kHelpTabStops - name.size() / kHelpTabWidth, '\t');
        }
        text += command.help + "\n";
    }
    reply(fd, std::move(text));
}

void Console::commandProjection(int fd, const std::string& arguments) {
    if (arguments.empty()) {
        answerInMainThread(fd, [](std::string& reply) {
            reply = formatted("Current projection: %s\n",
                              projectionName(Director::getInstance()->getProjection()));
        });
    } else if (arguments == "2d" || arguments == "3d") {
        const Director::Projection projection =
            arguments == "2d" ? Director::Projection::_2D : Director::Projection::_3D;
        performInMainThread(fd, [projection] { Director::getInstance()->setProjection(projection); });
    } else {
        replyFormatted(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n",
                       arguments.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& arguments) {
    if (arguments.empty()) {
        answerInMainThread(fd, [](std::string& reply) { reply = resolutionText(); });
        return;
    }
    // Missing numbers read as 0, so "800" alone asks for 800 by 0 with policy 0. strtol's LONG_MAX
    // on overflow is rejected by the range check.
    const std::vector<long> values = readIntegers(arguments, 3);
    const long width = values[0];
    const long height = values[1];
    const long policy = values[2];
    // A side below 0 would be stored by the view but never fitted; a policy
    // outside the enumeration has no meaning.
    if (width < 0 || height < 0 || width > INT_MAX || height > INT_MAX || policy < 0 ||
        policy > kLargestResolutionPolicy) {
        // Out-of-range input is dropped without a reply.
        return;
    }
    // The checked values are captured as longs and converted on the main thread, where the view is
    // changed; with no view, nothing happens.
    performInMainThread(fd, [width, height, policy] {
        if (GLView* view = Director::getInstance()->getOpenGLView()) {
            view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                          static_cast<ResolutionPolicy>(policy));
        }
    });
}

void Console::commandSceneGraph(int fd, const std::string& /*arguments*/) {
    answerInMainThread(fd, [](std::string& reply) { reply = sceneGraphText(); });
}

void Console::commandTextures(int fd, const std::string& arguments) {
    if (arguments == "flush") {
        performInMainThread(fd, [] { Director::getInstance()->getTextureCache()->removeAllTextures(); });
    } else if (arguments.empty()) {
        answerInMainThread(fd, [](std::string& reply) {
            reply =
                formatted("%s", Director::getInstance()->getTextureCache()->getCachedTextureInfo().c_str()) +
                ConsoleClient::prompt();
        });
    } else {
        replyFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                       arguments.c_str());
    }
}

void Console::commandDirector(int fd, const std::string& arguments) {
    if (arguments == "help" || arguments == "-h") {
        reply(fd,
              "available director directives:\n"
              "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
              "\tend, exit this app.\n"
              "\tresume, resume all scheduled timers\n"
              "\tstop, Stops the animation. Nothing will be drawn.\n"
              "\tstart, Restart the animation again, Call this function only if [director stop] was called "
              "earlier\n");
    } else if (arguments == "pause") {
        performInMainThread(fd, [] { Director::getInstance()->pause(); });
    } else if (arguments == "resume") {
        performInMainThread(fd, [] { Director::getInstance()->resume(); });
    } else if (arguments == "stop") {
        performInMainThread(fd, [] { Director::getInstance()->stopAnimation(); });
    } else if (arguments == "start") {
        performInMainThread(fd, [] { Director::getInstance()->startAnimation(); });
    } else if (arguments == "end") {
        performInMainThread(fd, [] { Director::getInstance()->end(); });
    }
}

void Console::commandTouch(int fd, const std::string& arguments) {
    if (arguments == "help" || arguments == "-h") {
        reply(fd,
              "available touch directives:\n"
              "\ttap x y: simulate touch tap at (x,y)\n"
              "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n");
        return;
    }
    const std::vector<std::string> words = splitArguments(arguments);
    // words[0] always exists because splitArguments returns at least one word; an unknown
    // directive gets no reply.
    const bool tap = words[0] == "tap";
    if (!tap && words[0] != "swipe") {
        return;
    }
    // A tap takes x and y, and a swipe takes two points, each word being a number by isNumber. A
    // doubled space makes an empty word and so an invalid argument list.
    const size_t expectedWords = tap ? 3 : 5;
    if (words.size() != expectedWords || !std::all_of(words.begin() + 1, words.end(), isNumber)) {
        replyFormatted(fd, "touch: invalid arguments.\n");
        return;
    }
    const Vec2 from(touchCoordinate(words[1]), touchCoordinate(words[2]));
    // A tap is a path of the same point twice, so it begins and ends there with no move.
    performTouchPath(fd, tap ? std::vector<Vec2>{from, from}
                             : swipePath(from, Vec2(touchCoordinate(words[3]), touchCoordinate(words[4]))));
}

// Begins a touch at the path's first point, moves it through the points
// between and ends it at the last, one unit of the step's budget a touch, so
// a long swipe goes on over several steps.
void Console::performTouchPath(int fd, std::vector<Vec2> path) {
    // The lambda is mutable so next keeps its place between steps. _touchID is shared by all
    // paths, but one path's events never interleave with another's, because runMainThreadWork
    // holds a path as current work until it finishes.
    queueWork(fd, false, [this, path = std::move(path), next = size_t{0}](std::string&, int& budget) mutable {
        GLView* view = Director::getInstance()->getOpenGLView();
        // Without a view, the rest of the path is dropped and the work counts as finished.
        if (view == nullptr) {
            return true;
        }
        // Each event costs one unit, so a 25-point path would span three steps if each step had 10
        // units to spend.
        for (; next < path.size() && budget > 0; ++next, --budget) {
            if (next == 0) {
                // A fresh id is drawn at each path's first point, from a generator reseeded with
                // the current time.
                RandomGenerator::shared().reseedWithCurrentTime();
                _touchID = RandomGenerator::shared().draw();
            }
            const intptr_t id = _touchID;
            if (next == 0) {
                view->handleTouchesBegin(1, &id, &path[next].x, &path[next].y);
            } else if (next + 1 == path.size()) {
                view->handleTouchesEnd(1, &id, &path[next].x, &path[next].y);
            } else {
                view->handleTouchesMove(1, &id, &path[next].x, &path[next].y);
            }
        }
        // Returns true only once the last point has been sent, which ends the touch with
        // handleTouchesEnd.
        return next == path.size();
    });
}

// Upload

// A bare "upload" has no file name; one without a space after its name ended
// its line in the name.
void Console::commandUpload(int fd, const std::string& arguments) {
    const size_t space = arguments.find(' ');
    std::unique_ptr<ConsoleUpload> upload =
        openUpload(fd, space != std::string::npos ? arguments.substr(0, space) : arguments + "\n");
    if (upload != nullptr) {
        const std::string data = arguments.substr(space + 1);
        upload->append(data.data(), data.size());
        finishUpload(fd, *upload);
    }
}

std::unique_ptr<ConsoleUpload> Console::openUpload(int fd, const std::string& name) {
    // Uploads need _writablePath, which is set only when listenOnPort succeeds.
    if (!_running) {
        replyFormatted(fd, "upload: the console is not enabled.\n");
        return nullptr;
    }
    // The name is checked before any file is opened. These errors end with a zero byte, unlike the
    // "not enabled" one.
    if (!ConsoleUpload::isValidName(name)) {
        replyWithTerminator(fd, "upload: invalid file name!\n");
        return nullptr;
    }
    auto upload = std::make_unique<ConsoleUpload>();
    if (!upload->open(_writablePath, name)) {
        replyWithTerminator(fd, "can't create file!\n");
        return nullptr;
    }
    return upload;
}

void Console::finishUpload(int fd, ConsoleUpload& upload) {
    // A successful write sends nothing back.
    switch (upload.finish()) {
        case ConsoleUpload::Result::Written:
            break;
        case ConsoleUpload::Result::TooLarge:
            replyFormatted(fd, "upload: file too large!\n");
            break;
        case ConsoleUpload::Result::Failed:
            replyWithTerminator(fd, "can't create file!\n");
            break;
    }
}

void Console::abandonUpload(int fd, std::unique_ptr<ConsoleUpload> upload) {
    // The name is copied first because the upload is destroyed before the two messages below use
    // it.
    const std::string name = upload->getName();
    upload.reset();
    tessera::log(
        "Console: the upload of %s was cut short: the client's input ended before the line feed "
        "that ends it; nothing was written",
        name.c_str());
    replyFormatted(
        fd,
        "upload: %s cut short: the input ended before the line feed that ends the data; nothing written\n",
        name.c_str());
}

// The server

bool Console::listenOnPort(int port) {
    // A second call is refused while the server runs, so the thread and its descriptors are never
    // replaced under it.
    if (_running) {
        tessera::log("Console: already listening");
        return false;
    }
    FileUtils* fileUtils = FileUtils::getInstance();
    // FileUtils supplies the writable path that uploads are written to.
    if (port < 0 || port > kMaxPort || fileUtils == nullptr) {
        tessera::log("Console: cannot listen on port %d", port);
        return false;
    }
    // Non-blocking, so accept4 in acceptClients ends with EAGAIN once the backlog is empty,
    // instead of stalling the server.
    const int listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenSocket < 0) {
        tessera::log("Console: no socket: %s", std::strerror(errno));
        return false;
    }
    // SO_REUSEADDR lets the port be bound again while old connections linger in TIME_WAIT; a
    // failure to set it is ignored.
    const int reuse = 1;
    ::setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Bound to loopback only, so only processes on this machine can connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The pipe lets other threads wake the server out of poll. Both ends are non-blocking, so a
    // full pipe never blocks a writer and draining stops once the pipe is empty.
    int wakePipe[2] = {-1, -1};
    if (::bind(listenSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenSocket, kListenBacklog) != 0 || ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        tessera::log("Console: cannot listen on 127.0.0.1:%d: %s", port, std::strerror(errno));
        ::close(listenSocket);
        return false;
    }

    // Every field is set before the thread starts, so serve sees them all.
    _writablePath = fileUtils->getWritablePath();
    _listenSocket = listenSocket;
    _wakeReader = wakePipe[0];
    _wakeWriter = wakePipe[1];
    _endThread = false;
    _running = true;
    _thread = std::thread([this] { serve(); });
    return true;
}

int Console::getListeningPort() const {
    // Returns -1 before listening or with a negative descriptor. After listenOnPort(0), it reports
    // the port the kernel chose.
    if (_listenSocket < 0) {
        return -1;
    }
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(_listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    return ntohs(address.sin_port);
}

// Every client is served as its bytes come and as its socket takes replies;
// none is waited for.
void Console::serve() {
    pthread_setname_np(pthread_self(), "tessera-console");
    while (!_endThread) {
        // Sending may let a client run more of what it sent, and so on.
        bool inputToRun = true;
        // Runs input already received, forwards log lines and sends replies. It repeats while any
        // session has input to run, because sending can let a session that was held back run more
        // of it.
        while (inputToRun) {
            for (const auto& session : _sessions) {
                session->runReceived();
            }
            forwardDebugStrings();
            sendAndLetGo();
            inputToRun = std::any_of(_sessions.begin(), _sessions.end(),
                                     [](const auto& session) { return session->hasInputToRun(); });
        }

        // With -1, poll waits without limit unless watchedDescriptors sets the accept retry wait.
        int timeout = -1;
        std::vector<pollfd> watched = watchedDescriptors(&timeout);
        // On any error but EINTR the thread returns for good, and _running stays true.
        if (::poll(watched.data(), watched.size(), timeout) < 0) {
            if (errno == EINTR) {
                continue;
            }
            tessera::log("Console: the server stops: %s", std::strerror(errno));
            return;
        }
        // The wake pipe is drained so its readiness does not wake poll again at once.
        if (watched[0].revents != 0) {
            drainWakeUps();
        }
        // Checked after the drain, because the destructor sets _endThread and then writes to the
        // pipe.
        if (_endThread) {
            return;
        }
        // The sessions polled are the first ones: accepting only adds to the end.
        for (size_t index = 2; index < watched.size(); ++index) {
            // Entries from watched[2] on map one to one to _sessions. Sessions are erased only in
            // sendAndLetGo, before watchedDescriptors runs, and acceptClients, which appends, runs
            // after this loop.
            ConsoleSession& session = *_sessions[index - 2];
            // Readable input takes precedence over an error or hang-up flag, so bytes sent before
            // a close are still read; the recv that returns 0 then ends the input.
            if (watched[index].revents & POLLIN) {
                readFrom(session);
            } else if (watched[index].revents & (POLLERR | POLLHUP)) {
                session.fail();
            }
        }
        if (watched[1].revents & POLLIN) {
            acceptClients();
        }
    }
}

// The wake-up pipe, the listening socket (left out while accepting waits
// after a failure, `timeout` then being the wait) and every client.
std::vector<pollfd> Console::watchedDescriptors(int* timeout) {
    // Indices 0 and 1 are fixed here, and serve relies on this layout.
    std::vector<pollfd> watched = {{_wakeReader, POLLIN, 0}, {_listenSocket, POLLIN, 0}};
    const auto now = std::chrono::steady_clock::now();
    if (now < _acceptResumes) {
        // poll ignores an entry with a negative descriptor, so the listening socket goes
        // unreported while accepting waits. Rounding the wait up, for example 150.2 ms to 151,
        // keeps poll from returning before _acceptResumes.
        watched[1].fd = -1;
        *timeout =
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(_acceptResumes - now).count());
    }
    for (const auto& session : _sessions) {
        // A session that wants nothing still gets an entry with no events, keeping the index
        // mapping, and poll still reports POLLERR and POLLHUP for it.
        const short events = static_cast<short>((session->wantsInput() ? POLLIN : 0) |
                                                (session->getClient()->hasReady() ? POLLOUT : 0));
        watched.push_back({session->getClient()->getDescriptor(), events, 0});
    }
    return watched;
}

void Console::acceptClients() {
    for (int accepted = 0; accepted < kMaxAcceptsAtOnce; ++accepted) {
        // At most kMaxAcceptsAtOnce connections per call, so a burst of them cannot starve clients
        // already connected.
        const int fd = ::accept4(_listenSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            // A success ends a run of failures, so the next failure is logged again.
            _acceptFailing = false;
            auto session = std::make_unique<ConsoleSession>(*this, fd);
            session->getClient()->addPrompt();
            _sessions.push_back(std::move(session));
            continue;
        }
        // An interrupted call, or a connection aborted before it was accepted, does not stop
        // accepting.
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // Out of descriptors or memory, most likely: the connection stays
            // queued, so trying again at once would only fail again.
            if (!_acceptFailing) {
                tessera::log("Console: cannot accept a client: %s", std::strerror(errno));
            }
            // The listening socket leaves the poll set until _acceptResumes, 200 ms on. Only the
            // first failure of a run is logged.
            _acceptFailing = true;
            _acceptResumes = std::chrono::steady_clock::now() + kAcceptRetryDelay;
        }
        // EAGAIN or EWOULDBLOCK means the backlog is empty.
        return;
    }
}

void Console::readFrom(ConsoleSession& session) {
    char buffer[kReadChunkBytes];
    // One recv per readiness report; the rest waits for the next poll round.
    const ssize_t received =
        ::recv(session.getClient()->getDescriptor(), buffer, sizeof(buffer), MSG_DONTWAIT);
    if (received > 0) {
        session.receive(buffer, static_cast<size_t>(received));
    } else if (received == 0) {
        // A return of 0 means the client shut down its sending side.
        session.endOfInput();
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        session.fail();
    }
}

// A client is let go once it is done and every reply has gone. One whose
// socket failed, that sent a line too long or that lets too many replies
// gather is cut off at once: what the kernel still holds for it is dropped
// too, rather than kept for a client that does not read.
void Console::sendAndLetGo() {
    // Walks backwards so that erasing a session does not shift the ones still to be visited.
    for (size_t index = _sessions.size(); index-- > 0;) {
        ConsoleSession& session = *_sessions[index];
        const std::shared_ptr<ConsoleClient>& client = session.getClient();
        // A failed send fails the session, just as a socket error does in serve.
        if (!client->sendReady()) {
            session.fail();
        }
        const bool cutOff = session.isBroken() || client->hasOverflowed();
        if (!cutOff && !(session.isDone() && client->isDrained())) {
            continue;
        }
        const int fd = client->getDescriptor();
        // The client is closed first so that work still queued for it sees isClosed and skips its
        // answers.
        client->close();
        _sessions.erase(_sessions.begin() + static_cast<std::ptrdiff_t>(index));
        if (cutOff) {
            // SO_LINGER on with a zero time makes close reset the connection and discard unsent
            // data instead of sending it.
            const linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        }
        ::close(fd);
    }
}

// Lines wait while no client is connected, up to the queue's bound.
void Console::forwardDebugStrings() {
    // With no session, the lines stay queued, bounded by log, for the first client to connect.
    if (_sessions.empty()) {
        return;
    }
    // Each line is added to every client, after the replies already queued for it.
    for (const std::string& line : takeDebugStrings()) {
        for (const auto& session : _sessions) {
            session->getClient()->add(line);
        }
    }
}

void Console::wakeServer() {
    // Read once, so a descriptor the destructor exchanges to -1 meanwhile is not used after the
    // check.
    const int writer = _wakeWriter;
    if (writer >= 0) {
        const char wakeUp = 1;
        // A full pipe already holds a wake-up.
        (void)!::write(writer, &wakeUp, 1);
    }
}

void Console::drainWakeUps() {
    char wakeUps[64];
    // Non-blocking reads empty the pipe, so one wake-up covers any number of writes made before
    // it.
    while (::read(_wakeReader, wakeUps, sizeof(wakeUps)) > 0) {
    }
}

}  // namespace tessera
