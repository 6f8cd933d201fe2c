#include "tessera/foundation/Console.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/clock/Clock.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Base64.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

namespace {

// Room for 16385 characters and the terminating zero.
constexpr size_t kFormattedSendSize = 16386;
constexpr char kPrompt[] = "> ";
// A client that reads nothing keeps a send waiting at most this long, so a
// reply written from the main thread never stalls the game for longer.
constexpr int kSendWaitMilliseconds = 1000;
// A client that stops half-way through a line is given up after this long.
constexpr int kReadWaitMilliseconds = 5000;
constexpr size_t kMaxCommandLineBytes = 4096;
constexpr size_t kMaxUploadNameBytes = 511;
constexpr size_t kUploadChunkBytes = 64 * 1024;
constexpr int kBase64GroupSize = 4;
constexpr int kListenBacklog = 5;
constexpr int kMaxPort = 65535;
// Help texts line up at the fourth tab stop; names of 24 characters or more
// get no tab.
constexpr size_t kHelpTabWidth = 8;
constexpr size_t kHelpTabStops = 3;
constexpr size_t kHelpLongName = 24;
// The characters an upload's file name may not hold, besides the zero byte.
constexpr char kForbiddenNameCharacters[] = ":/\\?%*<>\"|\r\n\t";
constexpr int kLargestResolutionPolicy = static_cast<int>(ResolutionPolicy::UNKNOWN);

std::mutex& logConsoleMutex() {
    static std::mutex mutex;
    return mutex;
}
Console* logConsole = nullptr;

// Sends every byte, without SIGPIPE for a client that left. Gives up on an
// error or when the client has read nothing for kSendWaitMilliseconds.
void sendBytes(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            size -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, kSendWaitMilliseconds) > 0) {
                continue;
            }
        }
        return;
    }
}

void sendText(int fd, const std::string& text) {
    sendBytes(fd, text.data(), text.size());
}

// For the few replies that go out with their terminating zero byte.
void sendWithTerminator(int fd, const char* text) {
    sendBytes(fd, text, std::strlen(text) + 1);
}

void sendPrompt(int fd) {
    sendWithTerminator(fd, kPrompt);
}

__attribute__((format(printf, 2, 3))) void sendFormatted(int fd, const char* format, ...) {
    char buffer[kFormattedSendSize];
    va_list args;
    va_start(args, format);
    const int formatted = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (formatted < 0) {
        return;
    }
    // vsnprintf answers the length it wanted, which may exceed what it wrote.
    sendBytes(fd, buffer, std::min(static_cast<size_t>(formatted), sizeof(buffer) - 1));
}

// Splits at every single space, so two spaces in a row give an empty word.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', start)) {
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(text.substr(start));
    return words;
}

// The whole text reads as a number. NaN is not one: no point can be made of it.
bool isNumber(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return *end == '\0' && !std::isnan(value);
}

float touchCoordinate(const std::string& word) {
    const double value = std::strtod(word.c_str(), nullptr);
    return static_cast<float>(std::clamp(value, -static_cast<double>(Console::kMaxTouchCoordinate),
                                         static_cast<double>(Console::kMaxTouchCoordinate)));
}

// Up to `count` integers in a row, as scanf reads them: the first that cannot
// be read and every one after it count as 0.
std::vector<long> readIntegers(const std::string& text, size_t count) {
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
    if (!(value > static_cast<float>(INT_MIN))) {
        return std::isnan(value) ? 0 : INT_MIN;
    }
    if (!(value < static_cast<float>(INT_MAX))) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

const char* projectionName(Director::Projection projection) {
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

bool isValidUploadName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char character) {
        return character == '\0' || std::strchr(kForbiddenNameCharacters, character) != nullptr;
    });
}

bool writeAll(int file, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(file, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void appendNode(const Node* node, int depth, std::string* text, int* total) {
    ++*total;
    *text += std::string(static_cast<size_t>(depth), '-') + " " + node->description() + "\n";
    for (const Node* child : node->getChildren()) {
        appendNode(child, depth + 1, text, total);
    }
}

void sendSceneGraph(int fd) {
    std::string text = "\n";
    int total = 0;
    if (const Scene* scene = Director::getInstance()->getRunningScene()) {
        appendNode(scene, 0, &text, &total);
    }
    text += "Total Nodes: " + std::to_string(total) + "\n";
    sendText(fd, text);
    sendPrompt(fd);
}

void sendFileUtilsInfo(int fd) {
    FileUtils* fileUtils = FileUtils::getInstance();
    if (fileUtils != nullptr) {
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
        sendText(fd, text);
    }
    sendPrompt(fd);
}

void sendResolution(int fd) {
    Director* director = Director::getInstance();
    const Size points = director->getWinSize();
    const Size pixels = director->getWinSizeInPixels();
    Size design;
    int policy = static_cast<int>(ResolutionPolicy::UNKNOWN);
    Rect visible;
    if (const GLView* view = director->getOpenGLView()) {
        design = view->getDesignResolutionSize();
        policy = static_cast<int>(view->getResolutionPolicy());
        visible = view->getVisibleRect();
    }
    sendFormatted(fd,
                  "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                  "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                  truncated(points.width), truncated(points.height), truncated(pixels.width),
                  truncated(pixels.height), truncated(design.width), truncated(design.height), policy,
                  truncated(visible.origin.x), truncated(visible.origin.y), truncated(visible.size.width),
                  truncated(visible.size.height));
}

// A tap, or a swipe with its moves one unit apart along the axis of the longer
// distance; the other coordinate follows the straight line between the ends.
std::vector<Vec2> swipePath(const Vec2& from, const Vec2& to) {
    const float dx = std::fabs(from.x - to.x);
    const float dy = std::fabs(from.y - to.y);
    const bool alongX = dx > dy;
    const float distance = alongX ? dx : dy;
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
    setLogConsoleIfCurrent(this, nullptr);
    if (_running) {
        _endThread = true;
        wakeServer();
        _thread.join();
        ::close(_listenSocket);
        ::close(_wakeReader);
        ::close(_wakeWriter.exchange(-1));
        for (int fd : _clientDescriptors) {
            ::close(fd);
        }
    }
    // Clients that left keep their descriptors open until now only when no
    // main-loop step came after they left.
    for (int fd : _descriptorsToClose) {
        ::close(fd);
    }
}

void Console::addCommand(const std::string& name, const std::string& help, Handler handler) {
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
        _debugStringBytes += _debugStrings.back().size();
        // Nothing may read the lines for a long time: the oldest make room.
        while (_debugStringBytes > kMaxDebugStringBytes) {
            _debugStringBytes -= _debugStrings.front().size();
            _debugStrings.pop_front();
        }
    }
    wakeServer();
}

std::deque<std::string> Console::takeDebugStrings() {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    std::deque<std::string> taken;
    taken.swap(_debugStrings);
    _debugStringBytes = 0;
    return taken;
}

// The hand-off to the main thread

void Console::performInMainThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(_workMutex);
    _mainThreadWork.push_back(std::move(work));
}

void Console::runMainThreadWork() {
    std::vector<std::function<void()>> work;
    std::vector<int> leaving;
    {
        std::lock_guard<std::mutex> lock(_workMutex);
        work.swap(_mainThreadWork);
        leaving.swap(_descriptorsToClose);
    }
    for (const auto& item : work) {
        item();
    }
    // After the replies queued for them, so that none goes to a descriptor
    // that a new file or client has been given meanwhile.
    for (int fd : leaving) {
        ::close(fd);
    }
}

void Console::closeClient(int fd) {
    _clientDescriptors.erase(std::remove(_clientDescriptors.begin(), _clientDescriptors.end(), fd),
                             _clientDescriptors.end());
    std::lock_guard<std::mutex> lock(_workMutex);
    if (std::find(_descriptorsToClose.begin(), _descriptorsToClose.end(), fd) == _descriptorsToClose.end()) {
        _descriptorsToClose.push_back(fd);
    }
}

// Commands

void Console::commandConfig(int fd, const std::string& /*arguments*/) {
    performInMainThread([fd] {
        sendFormatted(fd, "%s", Configuration::getInstance()->getInfo().c_str());
        sendPrompt(fd);
    });
}

void Console::commandDebugMessages(int fd, const std::string& arguments) {
    if (arguments == "on" || arguments == "off") {
        _sendDebugStrings = arguments == "on";
        return;
    }
    sendFormatted(fd, "Debug message is: %s\n", _sendDebugStrings ? "on" : "off");
}

void Console::commandExit(int fd, const std::string& /*arguments*/) {
    closeClient(fd);
}

void Console::commandFileUtils(int fd, const std::string& arguments) {
    if (arguments == "flush") {
        performInMainThread([] {
            if (FileUtils* fileUtils = FileUtils::getInstance()) {
                fileUtils->purgeCachedEntries();
            }
        });
    } else if (arguments.empty()) {
        performInMainThread([fd] { sendFileUtilsInfo(fd); });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      arguments.c_str());
    }
}

void Console::commandFPS(int fd, const std::string& arguments) {
    if (arguments == "on" || arguments == "off") {
        const bool on = arguments == "on";
        performInMainThread([on] { Director::getInstance()->setDisplayStats(on); });
        return;
    }
    performInMainThread([fd] {
        sendFormatted(fd, "FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
    });
}

void Console::commandHelp(int fd, const std::string& /*arguments*/) {
    sendWithTerminator(fd, "\nAvailable commands:\n");
    std::string text;
    for (const auto& [name, command] : _commands) {
        text += "\t" + name;
        if (name.size() < kHelpLongName) {
            text += std::string(kHelpTabStops - name.size() / kHelpTabWidth, '\t');
        }
        text += command.help + "\n";
    }
    sendText(fd, text);
}

void Console::commandProjection(int fd, const std::string& arguments) {
    if (arguments.empty()) {
        performInMainThread([fd] {
            sendFormatted(fd, "Current projection: %s\n",
                          projectionName(Director::getInstance()->getProjection()));
        });
    } else if (arguments == "2d" || arguments == "3d") {
        const Director::Projection projection =
            arguments == "2d" ? Director::Projection::_2D : Director::Projection::_3D;
        performInMainThread([projection] { Director::getInstance()->setProjection(projection); });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n",
                      arguments.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& arguments) {
    if (arguments.empty()) {
        performInMainThread([fd] { sendResolution(fd); });
        return;
    }
    const std::vector<long> values = readIntegers(arguments, 3);
    const long width = values[0];
    const long height = values[1];
    const long policy = values[2];
    // A side below 0 would be stored by the view but never fitted; a policy
    // outside the enumeration has no meaning.
    if (width < 0 || height < 0 || width > INT_MAX || height > INT_MAX || policy < 0 ||
        policy > kLargestResolutionPolicy) {
        return;
    }
    performInMainThread([width, height, policy] {
        if (GLView* view = Director::getInstance()->getOpenGLView()) {
            view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                          static_cast<ResolutionPolicy>(policy));
        }
    });
}

void Console::commandSceneGraph(int fd, const std::string& /*arguments*/) {
    performInMainThread([fd] { sendSceneGraph(fd); });
}

void Console::commandTextures(int fd, const std::string& arguments) {
    if (arguments == "flush") {
        performInMainThread([] { Director::getInstance()->getTextureCache()->removeAllTextures(); });
    } else if (arguments.empty()) {
        performInMainThread([fd] {
            sendFormatted(fd, "%s",
                          Director::getInstance()->getTextureCache()->getCachedTextureInfo().c_str());
            sendPrompt(fd);
        });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      arguments.c_str());
    }
}

void Console::commandDirector(int fd, const std::string& arguments) {
    if (arguments == "help" || arguments == "-h") {
        sendText(
            fd,
            "available director directives:\n"
            "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
            "\tend, exit this app.\n"
            "\tresume, resume all scheduled timers\n"
            "\tstop, Stops the animation. Nothing will be drawn.\n"
            "\tstart, Restart the animation again, Call this function only if [director stop] was called "
            "earlier\n");
    } else if (arguments == "pause") {
        performInMainThread([] { Director::getInstance()->pause(); });
    } else if (arguments == "resume") {
        performInMainThread([] { Director::getInstance()->resume(); });
    } else if (arguments == "stop") {
        performInMainThread([] { Director::getInstance()->stopAnimation(); });
    } else if (arguments == "start") {
        performInMainThread([] { Director::getInstance()->startAnimation(); });
    } else if (arguments == "end") {
        performInMainThread([] { Director::getInstance()->end(); });
    }
}

void Console::commandTouch(int fd, const std::string& arguments) {
    if (arguments == "help" || arguments == "-h") {
        sendText(fd,
                 "available touch directives:\n"
                 "\ttap x y: simulate touch tap at (x,y)\n"
                 "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n");
        return;
    }
    const std::vector<std::string> words = splitArguments(arguments);
    const bool tap = words[0] == "tap";
    if (!tap && words[0] != "swipe") {
        return;
    }
    const size_t expectedWords = tap ? 3 : 5;
    if (words.size() != expectedWords || !std::all_of(words.begin() + 1, words.end(), isNumber)) {
        sendFormatted(fd, "touch: invalid arguments.\n");
        return;
    }
    const Vec2 from(touchCoordinate(words[1]), touchCoordinate(words[2]));
    sendTouchPath(tap ? std::vector<Vec2>{from, from}
                      : swipePath(from, Vec2(touchCoordinate(words[3]), touchCoordinate(words[4]))));
}

// Begins a touch at the path's first point, moves it through the points
// between and ends it at the last, all in one main-loop step.
void Console::sendTouchPath(std::vector<Vec2> path) {
    performInMainThread([this, path = std::move(path)] {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (view == nullptr) {
            return;
        }
        host::TimeValue now;
        host::currentClock().now(now);
        std::srand(static_cast<unsigned int>(now.seconds));
        _touchID = std::rand();
        const intptr_t id = _touchID;
        view->handleTouchesBegin(1, &id, &path.front().x, &path.front().y);
        for (size_t index = 1; index + 1 < path.size(); ++index) {
            view->handleTouchesMove(1, &id, &path[index].x, &path[index].y);
        }
        view->handleTouchesEnd(1, &id, &path.back().x, &path.back().y);
    });
}

// Upload

void Console::commandUpload(int fd, const std::string& /*arguments*/) {
    if (!_running) {
        sendFormatted(fd, "upload: the console is not enabled.\n");
        return;
    }
    std::string name;
    const bool dataFollows = readUploadName(fd, &name);
    if (!isValidUploadName(name)) {
        // The data would otherwise be read as commands.
        if (dataFollows) {
            skipRestOfLine(fd);
        }
        sendWithTerminator(fd, "upload: invalid file name!\n");
        return;
    }
    // Written beside its final place and renamed there when complete, so a
    // failed upload leaves any file of that name as it was.
    std::string temporaryPath = _writablePath + ".upload-XXXXXX";
    const int file = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (file < 0) {
        if (dataFollows) {
            skipRestOfLine(fd);
        }
        sendWithTerminator(fd, "can't create file!\n");
        return;
    }
    const UploadEnd end = dataFollows ? receiveUpload(fd, file) : UploadEnd::Complete;
    const bool closed = ::close(file) == 0;
    if (end == UploadEnd::Complete && closed &&
        std::rename(temporaryPath.c_str(), (_writablePath + name).c_str()) == 0) {
        return;
    }
    ::unlink(temporaryPath.c_str());
    if (end == UploadEnd::TooLarge) {
        sendFormatted(fd, "upload: file too large!\n");
    } else {
        sendWithTerminator(fd, "can't create file!\n");
    }
}

// A space ends the name, and the data follows. The end of the input, a read
// error or a line feed, which the name keeps and which makes it invalid, end
// it with no data to follow.
bool Console::readUploadName(int fd, std::string* name) {
    while (name->size() < kMaxUploadNameBytes) {
        unsigned char byte = 0;
        if (readByte(fd, &byte) != 1) {
            return false;
        }
        if (byte == ' ') {
            return true;
        }
        name->push_back(static_cast<char>(byte));
        if (byte == '\n') {
            return false;
        }
    }
    return true;
}

// Groups of four characters, each decoded on its own; a last group of fewer
// is dropped. The whole line is read even when the file has grown too large
// or cannot be written.
Console::UploadEnd Console::receiveUpload(int fd, int file) {
    unsigned char group[kBase64GroupSize];
    int pending = 0;
    size_t size = 0;
    bool written = true;
    std::vector<unsigned char> decoded;
    const bool read = readRestOfLine(fd, [&](const unsigned char* data, size_t length) {
        if (!written || size > kMaxUploadBytes) {
            return;
        }
        // Room for the group left from the last chunk, as base64DecodeInto asks.
        decoded.resize(length / kBase64GroupSize * 3 + kBase64GroupSize);
        size_t decodedLength = 0;
        for (size_t index = 0; index < length; ++index) {
            group[pending++] = data[index];
            if (pending == kBase64GroupSize) {
                pending = 0;
                decodedLength += static_cast<size_t>(
                    std::max(0, base64DecodeInto(group, kBase64GroupSize, decoded.data() + decodedLength)));
            }
        }
        size += decodedLength;
        written = size > kMaxUploadBytes || writeAll(file, decoded.data(), decodedLength);
    });
    if (size > kMaxUploadBytes) {
        return UploadEnd::TooLarge;
    }
    return read && written ? UploadEnd::Complete : UploadEnd::Failed;
}

void Console::skipRestOfLine(int fd) {
    readRestOfLine(fd, [](const unsigned char*, size_t) {});
}

// Hands the client's bytes up to its next line feed (not included) or the
// end of its input to `take`, in chunks, never reading past the line feed.
// False on an error or a long silence.
bool Console::readRestOfLine(int fd, const std::function<void(const unsigned char*, size_t)>& take) {
    std::vector<unsigned char> chunk(kUploadChunkBytes);
    for (;;) {
        if (!waitReadable(fd)) {
            return false;
        }
        const ssize_t peeked = ::recv(fd, chunk.data(), chunk.size(), MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (peeked <= 0) {
            return peeked == 0;
        }
        const auto* lineFeed = static_cast<const unsigned char*>(std::memchr(chunk.data(), '\n', peeked));
        const size_t dataBytes =
            lineFeed != nullptr ? static_cast<size_t>(lineFeed - chunk.data()) : static_cast<size_t>(peeked);
        const size_t taken = lineFeed != nullptr ? dataBytes + 1 : dataBytes;
        if (::recv(fd, chunk.data(), taken, MSG_DONTWAIT) != static_cast<ssize_t>(taken)) {
            return false;
        }
        take(chunk.data(), dataBytes);
        if (lineFeed != nullptr) {
            return true;
        }
    }
}

// Reading from clients

int Console::readByte(int fd, unsigned char* byte) {
    for (;;) {
        const ssize_t received = ::recv(fd, byte, 1, MSG_DONTWAIT);
        if (received >= 0) {
            return static_cast<int>(received);
        }
        if (errno == EINTR) {
            continue;
        }
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitReadable(fd)) {
            return -1;
        }
    }
}

// True when the client has something to read (or has gone, which a read then
// tells); false after kReadWaitMilliseconds of silence or when the server ends.
bool Console::waitReadable(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadWaitMilliseconds);
    for (;;) {
        if (_endThread) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watched[2] = {{fd, POLLIN, 0}, {_wakeReader, POLLIN, 0}};
        const int ready = ::poll(watched, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (watched[1].revents != 0) {
            drainWakeUps();
        }
        if (watched[0].revents != 0) {
            return true;
        }
    }
}

Console::ReadEnd Console::readField(int fd, bool spaceEnds, std::string* text) {
    for (;;) {
        unsigned char byte = 0;
        const int read = readByte(fd, &byte);
        if (read == 0) {
            return ReadEnd::EndOfInput;
        }
        if (read < 0) {
            return ReadEnd::Failure;
        }
        if (byte == '\n') {
            return ReadEnd::LineFeed;
        }
        if (spaceEnds && byte == ' ') {
            return ReadEnd::Space;
        }
        if (text->size() == kMaxCommandLineBytes) {
            return ReadEnd::TooLong;
        }
        text->push_back(static_cast<char>(byte));
    }
}

bool Console::serveCommand(int fd) {
    std::string name;
    const ReadEnd nameEnd = readField(fd, true, &name);
    if (nameEnd == ReadEnd::Failure || nameEnd == ReadEnd::TooLong ||
        (nameEnd == ReadEnd::EndOfInput && name.empty())) {
        return false;
    }
    // Telnet ends its lines with a carriage return too.
    auto dropCarriageReturn = [](std::string* text) {
        if (!text->empty() && text->back() == '\r') {
            text->pop_back();
        }
    };
    dropCarriageReturn(&name);

    // An upload reads its name and its data, which may be long, itself.
    std::string arguments;
    ReadEnd lineEnd = nameEnd;
    if (nameEnd == ReadEnd::Space && name != "upload") {
        lineEnd = readField(fd, false, &arguments);
        if (lineEnd == ReadEnd::Failure || lineEnd == ReadEnd::TooLong) {
            return false;
        }
        dropCarriageReturn(&arguments);
    }

    if (!name.empty()) {
        const auto command = _commands.find(name);
        if (command == _commands.end()) {
            sendFormatted(fd, "Unknown command '%s'. Type 'help' for the list of commands.\n", name.c_str());
        } else {
            command->second.callback(fd, arguments);
        }
    }
    return lineEnd != ReadEnd::EndOfInput;
}

// The server

bool Console::listenOnPort(int port) {
    if (_running) {
        tessera::log("Console: already listening");
        return false;
    }
    FileUtils* fileUtils = FileUtils::getInstance();
    if (port < 0 || port > kMaxPort || fileUtils == nullptr) {
        tessera::log("Console: cannot listen on port %d", port);
        return false;
    }
    const int listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenSocket < 0) {
        tessera::log("Console: no socket: %s", std::strerror(errno));
        return false;
    }
    const int reuse = 1;
    ::setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int wakePipe[2] = {-1, -1};
    if (::bind(listenSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenSocket, kListenBacklog) != 0 || ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        tessera::log("Console: cannot listen on 127.0.0.1:%d: %s", port, std::strerror(errno));
        ::close(listenSocket);
        return false;
    }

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

void Console::serve() {
    while (!_endThread) {
        std::vector<pollfd> watched = {{_wakeReader, POLLIN, 0}, {_listenSocket, POLLIN, 0}};
        for (int fd : _clientDescriptors) {
            watched.push_back({fd, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[0].revents != 0) {
            drainWakeUps();
        }
        if (_endThread) {
            return;
        }
        if (watched[1].revents & POLLIN) {
            acceptClient();
        }
        for (size_t index = 2; index < watched.size(); ++index) {
            if (watched[index].revents != 0) {
                serveClient(watched[index].fd);
            }
        }
        forwardDebugStrings();
    }
}

bool Console::isClient(int fd) const {
    return std::find(_clientDescriptors.begin(), _clientDescriptors.end(), fd) != _clientDescriptors.end();
}

void Console::serveClient(int fd) {
    if (!isClient(fd)) {
        return;
    }
    const bool stays = serveCommand(fd);
    // exit, or an upload too large, may have let the client go already.
    if (!isClient(fd)) {
        return;
    }
    if (stays) {
        sendPrompt(fd);
    } else {
        closeClient(fd);
    }
}

void Console::acceptClient() {
    const int fd = ::accept4(_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    _clientDescriptors.push_back(fd);
    sendPrompt(fd);
}

// Lines wait while no client is connected, up to the queue's bound.
void Console::forwardDebugStrings() {
    if (_clientDescriptors.empty()) {
        return;
    }
    for (const std::string& line : takeDebugStrings()) {
        for (int fd : _clientDescriptors) {
            sendText(fd, line);
        }
    }
}

void Console::wakeServer() {
    const int writer = _wakeWriter;
    if (writer >= 0) {
        const char wakeUp = 1;
        // A full pipe already holds a wake-up.
        (void)!::write(writer, &wakeUp, 1);
    }
}

void Console::drainWakeUps() {
    char wakeUps[64];
    while (::read(_wakeReader, wakeUps, sizeof(wakeUps)) > 0) {
    }
}

}  // namespace tessera
