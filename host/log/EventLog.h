#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace host {

// The run's machine-readable record: one JSON object a line, each stamped
// with the frame (screen refresh) it happened in and that frame's time, then
// the event's name and its own fields. The runner writes launches, scene
// changes, life-cycle events and saved frames; the game adds its own events.
// Nothing is written until an output is opened.
class EventLog {
public:
    using Value = std::variant<int64_t, double, bool, std::string>;

    struct Field {
        Field(std::string key, int64_t value) : key(std::move(key)), value(value) {}
        Field(std::string key, int value) : key(std::move(key)), value(static_cast<int64_t>(value)) {}
        Field(std::string key, double value) : key(std::move(key)), value(value) {}
        Field(std::string key, bool value) : key(std::move(key)), value(value) {}
        Field(std::string key, std::string value) : key(std::move(key)), value(std::move(value)) {}
        Field(std::string key, const char* value) : key(std::move(key)), value(std::string(value)) {}

        std::string key;
        Value value;
    };

    static constexpr int kDefaultFramesPerSecond = 60;

    static EventLog& shared();

    // Writes to the file (created or emptied), or to standard output for "-".
    // False, with the reason on standard error, when it cannot be opened.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;

    // Where the stamps come from: the current frame number, frames being
    // 1/framesPerSecond s apart.
    void setFrameSource(std::function<int64_t()> frameSource, int framesPerSecond = kDefaultFramesPerSecond);

    // Main thread: the stamp is the main thread's frame.
    void add(const std::string& event, const std::vector<Field>& fields = {});

private:
    EventLog() = default;

    mutable std::mutex _mutex;
    FILE* _output = nullptr;
    bool _ownsOutput = false;
    std::function<int64_t()> _frameSource;
    int _framesPerSecond = kDefaultFramesPerSecond;
};

}  // namespace host
