// Reads arbitrary bytes as the server's answer to the version request, the
// way the game does: refused when too large or too deep, else read as JSON
// and its version number taken. A refusal gives a reason; an answer read has
// a version however its member is written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/VersionAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<char> body(data, data + size);
    int version = -1;
    std::string problem;
    const bool read = readVersionAnswer(body, &version, &problem);
    if (read != problem.empty() || (!read && version != -1) || (read && size > kMaxVersionAnswerBytes)) {
        __builtin_trap();
    }
    return 0;
}
