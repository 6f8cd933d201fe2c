// Steps the director at 60 Hz, drawing on the headless surface of the 4-inch
// phone as the game does, with its debug console listening on 127.0.0.1 and
// one client that sends 20,000 "config" lines and never reads a reply, and
// prints the longest main-loop step. The run ends once the console has let
// the client go, or after a minute of steps.
//
//   console-stall
//
// The user's folders are left alone: the XDG folders point into a temporary
// folder, removed at the end.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "ScratchHome.h"
#include "host/app/Platform.h"
#include "host/headless/HeadlessBackend.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEEAGLView.h"
#include "tessera/foundation/Console.h"
#include "tessera/foundation/Director.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConfigLines = 20000;
constexpr auto kStepInterval = std::chrono::microseconds(16667);
constexpr auto kLongestRun = std::chrono::seconds(60);

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        std::perror("console-stall: connect");
        std::exit(1);
    }
    return fd;
}

// Sends the lines, never reading; stops when the console has let it go.
void sendConfigLines(int fd) {
    const std::string line = "config\n";
    for (int sent = 0; sent < kConfigLines; ++sent) {
        if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
            return;
        }
    }
}

// Seen without reading anything: the console closed its end.
bool isLetGo(int fd) {
    pollfd watched{fd, POLLRDHUP, 0};
    return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

int main() {
    const ScratchHome home("console_stall");
    // The view fills the configuration with the GL driver's details, as in the game.
    host::Platform platform(std::make_unique<host::HeadlessBackend>(host::HeadlessBackend::Options{}),
                            host::DeviceProfile::fourInchPhone());
    tessera::TEEAGLView* view = tessera::TEEAGLView::viewWithFrame(
        platform.screenBounds(), tessera::TEEAGLView::kEAGLColorFormatRGB565, GL_DEPTH24_STENCIL8_OES, false,
        false, 0);
    tessera::Director* director = tessera::Director::getInstance();
    director->setOpenGLView(tessera::GLView::createWithEAGLView(view));
    tessera::Console* console = director->getConsole();
    if (!console->listenOnPort(0)) {
        std::fprintf(stderr, "console-stall: the console cannot listen\n");
        return 1;
    }
    const int client = connectTo(console->getListeningPort());
    std::thread sender(sendConfigLines, client);

    const Clock::time_point start = Clock::now();
    Clock::time_point nextStep = start;
    Clock::duration longest{};
    bool letGo = false;
    while (!letGo && Clock::now() - start < kLongestRun) {
        std::this_thread::sleep_until(nextStep);
        nextStep += kStepInterval;
        const Clock::time_point stepStart = Clock::now();
        director->mainLoop();
        longest = std::max(longest, Clock::now() - stepStart);
        letGo = isLetGo(client);
    }
    shutdown(client, SHUT_RDWR);
    sender.join();
    close(client);

    std::printf("longest step %.1f ms\n", std::chrono::duration<double, std::milli>(longest).count());
    if (!letGo) {
        std::fprintf(
            stderr, "console-stall: the console still held the client after %lld s\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kLongestRun).count()));
    }
    return 0;
}
