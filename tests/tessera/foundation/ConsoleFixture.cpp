/*
 * Gives console tests a socket pair. The console's command handlers write to consoleEnd, and the
 * test reads the client's side through clientEnd without blocking. Handlers are called directly
 * from the command table. A test that hands a descriptor over to the console sets the fixture's
 * copy to −1 so that TearDown does not close it a second time.
 */
#include "ConsoleFixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include "support/FakeEAGLView.h"
#include "tessera/2d/platform/ios/GLView.h"

namespace testing_support {

void ConsoleFixture::SetUp() {
    EngineFixture::SetUp();
    console = director->getConsole();
    int ends[2];
    // SOCK_CLOEXEC keeps the descriptors from leaking into any child process.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    consoleEnd = ends[0];
    clientEnd = ends[1];
}

void ConsoleFixture::TearDown() {
    for (int fd : {consoleEnd, clientEnd}) {
        // A value of −1 marks an end that is already closed or that the console now owns.
        if (fd >= 0) {
            close(fd);
        }
    }
    EngineFixture::TearDown();
}

void ConsoleFixture::run(const std::string& command, const std::string& arguments) {
    // at() throws for a command name that is not in the table, so a misspelled command fails the
    // test instead of passing silently.
    console->getCommands().at(command).callback(consoleEnd, arguments);
}

std::string ConsoleFixture::takeReply() {
    std::string reply;
    char buffer[4096];
    ssize_t received = 0;
    // MSG_DONTWAIT makes recv return −1 once nothing is queued and 0 once the console's end is
    // closed, and either stops the loop.
    while ((received = recv(clientEnd, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
        reply.append(buffer, static_cast<size_t>(received));
    }
    return reply;
}

void ConsoleFixture::installView() {
    // A fake 1136×640 view, so the touch and resolution commands have a view to work on.
    director->setOpenGLView(tessera::GLView::createWithEAGLView(FakeEAGLView::create(1136, 640)));
}

}  // namespace testing_support
