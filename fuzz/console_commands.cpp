// Feeds arbitrary bytes to the debug console as one client's session, in
// two pieces split where the input's first byte says, over a socket pair
// whose other end has gone, so every reply meets a closed peer; then to the
// Base64 decoder of its uploads on their own. The work the commands hand to
// the main thread is never run: it needs a director.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tessera/foundation/Base64.h"
#include "tessera/foundation/Console.h"
#include "tessera/foundation/ConsoleSession.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

void serveSession(const uint8_t* data, size_t size) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        std::abort();
    }
    close(ends[1]);
    {
        tessera::Console console;
        tessera::ConsoleSession session(console, ends[0]);
        const size_t split = size > 0 ? data[0] % (size + 1) : 0;
        session.receive(reinterpret_cast<const char*>(data), split);
        session.receive(reinterpret_cast<const char*>(data) + split, size - split);
        session.endOfInput();
        session.getClient()->sendReady();
    }
    close(ends[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    serveSession(data, size);

    unsigned char* decoded = nullptr;
    const int length = tessera::base64Decode(data, static_cast<unsigned int>(size), &decoded);
    if (length < 0 || static_cast<size_t>(length) > size * 3 / 4 + 1 || (length > 0 && decoded == nullptr)) {
        std::abort();
    }
    std::free(decoded);
    return 0;
}
