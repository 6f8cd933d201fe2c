// Feeds arbitrary bytes to the debug console as one client's command lines,
// over a socket pair whose other end has gone, so every reply meets a closed
// peer; then to the Base64 decoder of its uploads on their own. The work the
// commands hand to the main thread is never run: it needs a director.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tessera/foundation/Base64.h"
#include "tessera/foundation/Console.h"

namespace {

// Well inside a socket's buffer, so the whole input is written before it is read.
constexpr size_t kMaxInput = 64 * 1024;

void serveCommandLines(const uint8_t* data, size_t size) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        std::abort();
    }
    const int bigBuffer = static_cast<int>(2 * kMaxInput);
    setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &bigBuffer, sizeof(bigBuffer));
    if (size > 0 && write(ends[1], data, size) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    close(ends[1]);
    {
        tessera::Console console;
        while (console.serveCommand(ends[0])) {
        }
    }
    // An "exit" hands the descriptor to the console, which closes it.
    if (fcntl(ends[0], F_GETFD) != -1) {
        close(ends[0]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    serveCommandLines(data, size);

    unsigned char* decoded = nullptr;
    const int length = tessera::base64Decode(data, static_cast<unsigned int>(size), &decoded);
    if (length < 0 || static_cast<size_t>(length) > size * 3 / 4 + 1 || (length > 0 && decoded == nullptr)) {
        std::abort();
    }
    std::free(decoded);
    return 0;
}
