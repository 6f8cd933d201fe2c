#include "tessera/foundation/Console.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleFixture.h"
#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/ConsoleClient.h"
#include "tessera/foundation/Log.h"

namespace {

using namespace std::string_literals;
using tessera::Console;
using testing_support::StdoutCapture;

const std::string kPrompt = "> \0"s;
// Generous: the machine may be busy with other work.
constexpr auto kPatience = std::chrono::seconds(60);

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::set<std::string> folderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The local addresses of the sockets listening on the port, from the kernel's table.
std::vector<unsigned int> listeningAddresses(int port) {
    std::vector<unsigned int> addresses;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        unsigned int address = 0;
        unsigned int localPort = 0;
        unsigned int state = 0;
        if (std::sscanf(line.c_str(), " %*d: %8X:%4X %*8X:%*4X %2X", &address, &localPort, &state) == 3 &&
            static_cast<int>(localPort) == port && state == 0x0A) {
            addresses.push_back(address);
        }
    }
    return addresses;
}

// The CPU time, in clock ticks, that the console's server thread has used.
long serverThreadTicks() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "tessera-console") {
            continue;
        }
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // After the name in parentheses come the state (the third field) and
        // on to the user and system times (the 14th and 15th).
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        long ticks = 0;
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index >= 14) {
                ticks += std::stol(field);
            }
        }
        return ticks;
    }
    return -1;
}

int highestOpenDescriptor() {
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    return highest;
}

// The director's console serving on a free port of 127.0.0.1, uploads going
// to a folder of the test's own, and one client connected. The test's thread
// is the main thread: it steps the director while it waits for replies.
class ConsoleServerThreadedTest : public testing_support::ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        dataHome = ::testing::TempDir() + "tessera-console-XXXXXX";
        ASSERT_NE(mkdtemp(dataHome.data()), nullptr);
        environment = std::make_unique<testing_support::ScopedEnvironment>("XDG_DATA_HOME", dataHome.c_str());
        documents = dataHome + "/tessera/";
        ASSERT_TRUE(console->listenOnPort(0));
        client = connectClient();
        ASSERT_EQ(awaitReply(kPrompt), kPrompt);
    }

    void TearDown() override {
        if (client >= 0) {
            close(client);
        }
        ConsoleFixture::TearDown();
        environment.reset();
        std::filesystem::remove_all(dataHome);
    }

    // A receive buffer of `receiveBuffer` bytes, when given, is set before connecting.
    int connectClient(int receiveBuffer = 0) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) {
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(console->getListeningPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        return fd;
    }

    void send(const std::string& text) { sendOn(client, text); }
    static void sendOn(int fd, const std::string& text) {
        ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }

    std::string awaitReply(const std::string& ending) { return awaitReplyOn(client, ending); }

    // What the client on `fd` receives until it ends with `ending`, stepping
    // the director meanwhile.
    std::string awaitReplyOn(int fd, const std::string& ending) {
        std::string reply;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (reply.size() >= ending.size() &&
                reply.compare(reply.size() - ending.size(), ending.size(), ending) == 0) {
                break;
            }
            step();
            pollfd readable{fd, POLLIN, 0};
            if (poll(&readable, 1, 10) > 0) {
                char buffer[4096];
                const ssize_t received = recv(fd, buffer, sizeof(buffer), 0);
                if (received <= 0) {
                    break;
                }
                reply.append(buffer, static_cast<size_t>(received));
            }
        }
        return reply;
    }

    // True when the console closes the client within the patience.
    bool awaitClosed() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            step();
            pollfd readable{client, POLLIN, 0};
            char byte = 0;
            if (poll(&readable, 1, 10) > 0 && recv(client, &byte, 1, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    std::string dataHome;
    std::string documents;
    std::unique_ptr<testing_support::ScopedEnvironment> environment;
    int client = -1;
};

TEST_F(ConsoleServerThreadedTest, ListensOnLoopbackOnly) {
    const int port = console->getListeningPort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(listeningAddresses(port), std::vector<unsigned int>{htonl(INADDR_LOOPBACK)});
}

TEST_F(ConsoleServerThreadedTest, ServesCommandLinesAndForwardsLogLines) {
    send("help\r\n");
    const std::string help = awaitReply("[filename base64_encoded_data]\n" + kPrompt);
    EXPECT_EQ(help.rfind("\nAvailable commands:\n\0\tconfig\t\t\t"s, 0), 0u) << help;

    // The prompt comes once the handler has queued its work: the next step does it.
    send("fps on\n");
    EXPECT_EQ(awaitReply(kPrompt), kPrompt);
    step();
    EXPECT_TRUE(director->isDisplayStats());
    send("fps off\n");
    EXPECT_EQ(awaitReply(kPrompt), kPrompt);

    send("debugmsg on\n");
    EXPECT_EQ(awaitReply(kPrompt), kPrompt);
    {
        StdoutCapture capture;
        tessera::log("hello, console");
        capture.finish();
    }
    EXPECT_EQ(awaitReply("hello, console\n"), "hello, console\n");

    send("exit\n");
    EXPECT_TRUE(awaitClosed());
}

// The replies made on the main thread come in the order of the commands, each
// before the prompt that follows its command.
TEST_F(ConsoleServerThreadedTest, RepliesKeepTheOrderOfTheCommandsWithOnePromptEach) {
    run("help");
    const std::string help = takeReply();
    send("config\nfps\nhelp\nfps on\ndebugmsg\n");
    const std::string expected = tessera::Configuration::getInstance()->getInfo() + kPrompt +
                                 "FPS is: off\n" + kPrompt + help + kPrompt + kPrompt +
                                 "Debug message is: off\n" + kPrompt;
    EXPECT_EQ(awaitReply(expected), expected);
}

// With no name, the next line would be taken for the file's name.
TEST_F(ConsoleServerThreadedTest, ABareUploadIsRefusedAndTheNextLineIsACommand) {
    const std::string expected =
        "upload: invalid file name!\n\0"s + kPrompt + "Debug message is: off\n" + kPrompt;
    for (const char* bare : {"upload\n", "upload\r\n"}) {
        SCOPED_TRACE(bare);
        send(bare + "debugmsg\n"s);
        EXPECT_EQ(awaitReply(expected), expected);
    }
    EXPECT_EQ(folderEntries(documents), std::set<std::string>{});
}

// One client half-way through an upload keeps no other waiting, and is not
// given up on for its silence.
TEST_F(ConsoleServerThreadedTest, ClientsAreServedTogether) {
    const int slow = connectClient();
    ASSERT_EQ(awaitReplyOn(slow, kPrompt), kPrompt);
    sendOn(slow, "upload slow.txt QUJ");

    send("debugmsg\n");
    EXPECT_EQ(awaitReply(kPrompt), "Debug message is: off\n" + kPrompt);
    EXPECT_FALSE(std::filesystem::exists(documents + "slow.txt"));

    sendOn(slow, "D\n");
    EXPECT_EQ(awaitReplyOn(slow, kPrompt), kPrompt);
    EXPECT_EQ(readFile(documents + "slow.txt"), "ABC");
    close(slow);
}

// A client that sends commands and reads none of their replies: the main
// thread never waits for it, and once the bound's worth of replies waits for
// it, it is let go. The other clients are served all along.
TEST_F(ConsoleServerThreadedTest, AClientThatNeverReadsIsLetGoWithoutHoldingTheMainThread) {
    tessera::Scene* scene = tessera::Scene::create();
    for (int node = 0; node < 5000; ++node) {
        scene->addChild(tessera::Node::create());
    }
    director->runWithScene(scene);
    steps(2);
    run("scenegraph");
    step();
    const size_t dumpSize = takeReply().size();
    constexpr int kDumps = 64;
    ASSERT_GT(dumpSize * kDumps, 4 * tessera::ConsoleClient::kMaxQueuedBytes)
        << "more than the sockets hold too";

    const int silent = connectClient(4096);
    std::string lines;
    for (int dump = 0; dump < kDumps; ++dump) {
        lines += "scenegraph\n";
    }
    sendOn(silent, lines);
    bool letGo = false;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!letGo && std::chrono::steady_clock::now() < deadline) {
        step();
        pollfd hangUp{silent, POLLRDHUP, 0};
        letGo = poll(&hangUp, 1, 1) > 0 && (hangUp.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }
    EXPECT_TRUE(letGo);

    send("debugmsg\n");
    EXPECT_EQ(awaitReply(kPrompt), "Debug message is: off\n" + kPrompt);

    std::string received;
    char buffer[65536];
    ssize_t count = 0;
    while ((count = recv(silent, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
        received.append(buffer, static_cast<size_t>(count));
    }
    EXPECT_LT(received.size(), dumpSize * kDumps) << "not answered in full";
    close(silent);
}

// With no descriptor to spare, accepting a waiting connection fails until one
// is freed; the server waits between tries rather than spinning on the
// failure. (A busy machine can only make the server's share of the second
// smaller.)
TEST_F(ConsoleServerThreadedTest, AcceptingWaitsBetweenTriesWhileDescriptorsRunOut) {
    const int waiting = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    StdoutCapture capture;
    const long ticksBefore = serverThreadTicks();
    ASSERT_GE(ticksBefore, 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(highestOpenDescriptor() + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> fillers;
    for (int filler = dup(waiting); filler >= 0; filler = dup(waiting)) {
        fillers.push_back(filler);
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(console->getListeningPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        connect(waiting, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    pollfd prompted{waiting, POLLIN, 0};
    const bool acceptedMeanwhile = poll(&prompted, 1, 0) > 0;

    for (int filler : fillers) {
        close(filler);
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    const long ticks = serverThreadTicks() - ticksBefore;
    ASSERT_TRUE(connected);
    EXPECT_FALSE(acceptedMeanwhile);
    EXPECT_LT(ticks, 20) << "of the 100 a second of spinning would use";

    EXPECT_EQ(awaitReplyOn(waiting, kPrompt), kPrompt) << "accepted once descriptors are free";
    EXPECT_EQ(capture.finish(), "tessera: Console: cannot accept a client: Too many open files\n")
        << "said once";
    close(waiting);
}

TEST_F(ConsoleServerThreadedTest, UploadsWriteOnlyInsideTheWritableFolder) {
    send("upload hello.txt QUJD\n");
    EXPECT_EQ(awaitReply(kPrompt), kPrompt);
    EXPECT_EQ(readFile(documents + "hello.txt"), "ABC");

    send("upload hello.txt QUJDQUI=\n");
    EXPECT_EQ(awaitReply(kPrompt), kPrompt);
    EXPECT_EQ(readFile(documents + "hello.txt"), "ABCAB") << "replaced";

    const std::string refused = "upload: invalid file name!\n\0"s + kPrompt;
    for (const std::string& name :
         {"../escaped"s, "a/b"s, "a\\b"s, ".."s, "."s, "..hidden"s, "a\0b"s, "a:b"s, "a\tb"s, "a*b"s, ""s}) {
        SCOPED_TRACE(name);
        send("upload " + name + " QUJD\n");
        EXPECT_EQ(awaitReply(refused), refused) << "and the data is not read as a command";
    }
    // The name ends at its line feed; the next line is a command.
    send("upload line\nfeed QUJD\n");
    const std::string refusedThenUnknown =
        refused + "Unknown command 'feed'. Type 'help' for the list of commands.\n" + kPrompt;
    EXPECT_EQ(awaitReply(refusedThenUnknown), refusedThenUnknown);

    EXPECT_EQ(folderEntries(documents), std::set<std::string>{"hello.txt"});
    EXPECT_EQ(folderEntries(dataHome), std::set<std::string>{"tessera"});
}

TEST_F(ConsoleServerThreadedTest, AnUploadTooLargeIsDroppedAndLeavesTheFileAsItWas) {
    std::ofstream(documents + "kept.bin") << "old";
    const size_t groups = Console::kMaxUploadBytes / 3 + 1;
    const std::string line = "upload kept.bin " + std::string(groups * 4, 'A') + "\n";
    std::thread writer([this, &line] {
        size_t sent = 0;
        while (sent < line.size()) {
            const ssize_t written = ::send(client, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) {
                return;
            }
            sent += static_cast<size_t>(written);
        }
    });
    const std::string tooLarge = "upload: file too large!\n" + kPrompt;
    EXPECT_EQ(awaitReply(tooLarge), tooLarge);
    writer.join();
    EXPECT_EQ(readFile(documents + "kept.bin"), "old");
    EXPECT_EQ(folderEntries(documents), std::set<std::string>{"kept.bin"}) << "no partial file left";

    send("debugmsg\n");
    EXPECT_EQ(awaitReply(kPrompt), "Debug message is: off\n" + kPrompt) << "the line was read to its end";
}

// A client that closes its side before the upload's line feed: what came may
// be any part of the file, so none of it is kept, and the client, which can
// still read, is told.
TEST_F(ConsoleServerThreadedTest, AnUploadCutShortIsDiscardedAndLeavesTheFileAsItWas) {
    std::ofstream(documents + "kept.bin") << "old";
    const std::string data(3 * 1024 * 1024, 'A');
    for (const std::string& sent : {"upload kept.bin " + data, "upload kept.bin QUJD"s, "upload kept.bin "s,
                                    "upload kept.bin"s, "upload fresh.bin QUJD"s}) {
        SCOPED_TRACE(sent.substr(0, 30));
        const std::string name = sent.substr(7, sent.find(' ', 7) - 7);
        const int cutShort = connectClient();
        ASSERT_EQ(awaitReplyOn(cutShort, kPrompt), kPrompt);
        StdoutCapture capture;
        std::thread writer([cutShort, &sent] {
            sendOn(cutShort, sent);
            shutdown(cutShort, SHUT_WR);
        });

        const std::string expected = "upload: " + name +
                                     " cut short: the input ended before the line feed that ends the data; " +
                                     "nothing written\n" + kPrompt;
        EXPECT_EQ(awaitReplyOn(cutShort, kPrompt), expected);
        writer.join();
        EXPECT_EQ(capture.finish(), "tessera: Console: the upload of " + name +
                                        " was cut short: the client's input ended before the line feed that "
                                        "ends it; nothing was written\n");
        close(cutShort);
        EXPECT_EQ(readFile(documents + "kept.bin"), "old");
        EXPECT_EQ(folderEntries(documents), std::set<std::string>{"kept.bin"}) << "no partial file left";
    }
}

using ConsoleThreadedTest = testing_support::ConsoleFixture;

// The client reads the start of a long reply from the main thread, then leaves.
TEST_F(ConsoleThreadedTest, AClientLeavingMidReplyLeavesTheMainThreadGoingOn) {
    const int smallBuffer = 4096;
    setsockopt(consoleEnd, SOL_SOCKET, SO_SNDBUF, &smallBuffer, sizeof(smallBuffer));
    tessera::Scene* scene = tessera::Scene::create();
    for (int node = 0; node < 3000; ++node) {
        scene->addChild(tessera::Node::create());
    }
    director->runWithScene(scene);
    steps(2);

    std::thread reader([this] {
        char buffer[256];
        recv(clientEnd, buffer, sizeof(buffer), 0);
        close(clientEnd);
    });
    run("scenegraph");
    step();
    reader.join();
    clientEnd = -1;
    run("scenegraph");
    step();
}

TEST_F(ConsoleThreadedTest, LogLinesFromManyThreadsStayWholeAndBounded) {
    run("debugmsg", "on");
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 500;
    const std::string padding(500, '.');
    std::atomic<int> running{kThreads};
    std::vector<std::thread> loggers;
    for (int thread = 0; thread < kThreads; ++thread) {
        loggers.emplace_back([this, thread, &padding, &running] {
            for (int line = 0; line < kLinesPerThread; ++line) {
                console->log((std::to_string(thread) + padding + "\n").c_str());
            }
            --running;
        });
    }
    size_t taken = 0;
    bool whole = true;
    while (running > 0) {
        for (const std::string& line : console->takeDebugStrings()) {
            whole = whole && line.size() == padding.size() + 2;
            ++taken;
        }
    }
    for (auto& logger : loggers) {
        logger.join();
    }
    size_t kept = 0;
    for (const std::string& line : console->takeDebugStrings()) {
        whole = whole && line.size() == padding.size() + 2;
        kept += line.size();
    }
    EXPECT_TRUE(whole);
    EXPECT_LE(kept, Console::kMaxDebugStringBytes);
}

// tessera::log reaches the director's console from any thread while the
// director is destroyed and made again.
TEST_F(ConsoleThreadedTest, LoggingWhileTheDirectorIsReplacedIsSafe) {
    run("debugmsg", "on");
    StdoutCapture capture;
    std::atomic<bool> stop{false};
    std::thread logger([&stop] {
        while (!stop) {
            tessera::log("from a worker");
        }
    });
    for (int round = 0; round < 20; ++round) {
        testing_support::resetDirector();
        tessera::Director::getInstance()
            ->getConsole()
            ->getCommands()
            .at("debugmsg")
            .callback(consoleEnd, "on");
    }
    stop = true;
    logger.join();
    capture.finish();
}

}  // namespace
