// Reads arbitrary bytes as a headless run's input script. A script read has
// its events in frame order; a refusal names the line and quotes nothing of
// the input raw: no control character reaches the terminal.

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/headless/Script.h"

namespace {

bool holdsControlCharacters(const std::string& text) {
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::Script script;
    std::string error;
    if (!host::Script::parse(text, "fuzz.txt", &script, &error)) {
        if (error.rfind("fuzz.txt", 0) != 0 || holdsControlCharacters(error)) {
            __builtin_trap();
        }
        return 0;
    }
    const auto& events = script.events();
    for (size_t index = 1; index < events.size(); ++index) {
        if (events[index].frame < events[index - 1].frame) {
            __builtin_trap();
        }
    }
    for (const host::ScriptEvent& event : events) {
        if (event.kind == host::ScriptEvent::Kind::Save && event.text.find('/') != std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
