/*
 * Keeps one process-wide JSON-lines log behind a single mutex. open chooses a file or standard
 * output, and add builds each line from the installed frame source, then writes and flushes it at
 * once.
 */
#include "host/log/EventLog.h"

#include <cerrno>
#include <cstring>

#include "host/log/JsonLine.h"

namespace host {

EventLog& EventLog::shared() {
    static EventLog log;
    return log;
}

bool EventLog::open(const std::string& path) {
    // close locks the same mutex itself, so it has to run before the lock here is taken.
    close();
    std::lock_guard<std::mutex> lock(_mutex);
    if (path == "-") {
        _output = stdout;
        // Standard output is not owned, so close clears it without closing it.
        _ownsOutput = false;
        return true;
    }
    _output = std::fopen(path.c_str(), "w");
    if (_output == nullptr) {
        std::fprintf(stderr, "host: event log: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    _ownsOutput = true;
    return true;
}

void EventLog::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_ownsOutput && _output != nullptr) {
        std::fclose(_output);
    }
    _output = nullptr;
    _ownsOutput = false;
}

bool EventLog::isOpen() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _output != nullptr;
}

void EventLog::setFrameSource(std::function<int64_t()> frameSource, int framesPerSecond) {
    std::lock_guard<std::mutex> lock(_mutex);
    _frameSource = std::move(frameSource);
    _framesPerSecond = framesPerSecond;
}

void EventLog::add(const std::string& event, const std::vector<Field>& fields) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_output == nullptr) {
        return;
    }
    // Without a frame source every line is stamped frame 0. The time is frame / framesPerSecond,
    // so frame 90 at 60 gives 1.5.
    const int64_t frame = _frameSource ? _frameSource() : 0;
    JsonLine line;
    line.add("frame", frame);
    line.add("time", static_cast<double>(frame) / _framesPerSecond);
    line.add("event", event);
    for (const Field& field : fields) {
        std::visit([&line, &field](const auto& value) { line.add(field.key, value); }, field.value);
    }
    std::fprintf(_output, "%s\n", line.str().c_str());
    // Each line is flushed as it is written, so everything written so far is on disk if the run
    // stops early.
    std::fflush(_output);
}

}  // namespace host
