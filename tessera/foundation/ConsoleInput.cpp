#include "tessera/foundation/ConsoleInput.h"

#include <cstring>
#include <string_view>

namespace tessera {

namespace {

constexpr std::string_view kUploadCommand = "upload";
// Taken bytes are dropped from the buffer's front once this many have gathered.
constexpr size_t kCompactionBytes = 64 * 1024;

}  // namespace

void ConsoleInput::append(const char* data, size_t size) {
    _buffer.append(data, size);
}

void ConsoleInput::end() {
    _ended = true;
}

ConsoleInput::Piece ConsoleInput::next() {
    switch (_mode) {
        case Mode::Command:
            return nextCommand();
        case Mode::UploadName:
            return nextUploadNamePiece();
        case Mode::UploadData:
            return nextUploadData();
        case Mode::UploadEnd:
            _mode = Mode::Command;
            return {Kind::UploadEnd, {}};
        case Mode::UploadCutShort:
            _mode = Mode::Command;
            return {Kind::UploadCutShort, {}};
    }
    return {};
}

bool ConsoleInput::isExhausted() const {
    return _ended && available() == 0 && _mode == Mode::Command;
}

// An upload is known by its first word as soon as the space after it comes;
// any other line waits for its line feed.
ConsoleInput::Piece ConsoleInput::nextCommand() {
    const std::string_view pending(_buffer.data() + _start, available());
    const size_t lineFeed = pending.find('\n');
    const size_t space = pending.substr(0, lineFeed).find(' ');
    if (space != std::string_view::npos && pending.substr(0, space) == kUploadCommand) {
        consume(space + 1);
        _mode = Mode::UploadName;
        _uploadName.clear();
        return nextUploadNamePiece();
    }
    if (lineFeed != std::string_view::npos) {
        if (lineFeed > kMaxLineBytes) {
            return {Kind::LineTooLong, {}};
        }
        Piece line{Kind::Line, std::string(pending.substr(0, lineFeed))};
        consume(lineFeed + 1);
        return line;
    }
    if (pending.size() > kMaxLineBytes) {
        return {Kind::LineTooLong, {}};
    }
    if (_ended && !pending.empty()) {
        Piece line{Kind::Line, std::string(pending)};
        consume(pending.size());
        return line;
    }
    return {};
}

// A space ends the name and the data follows, as it does once the name is as
// long as it may be; a line feed ends it with no data, and the end of the
// input cuts the upload short.
ConsoleInput::Piece ConsoleInput::nextUploadNamePiece() {
    while (_uploadName.size() < kMaxUploadNameBytes && available() > 0) {
        const char byte = _buffer[_start];
        consume(1);
        if (byte == ' ') {
            _mode = Mode::UploadData;
            return {Kind::UploadName, std::move(_uploadName)};
        }
        _uploadName.push_back(byte);
        if (byte == '\n') {
            _mode = Mode::UploadEnd;
            return {Kind::UploadName, std::move(_uploadName)};
        }
    }
    if (_uploadName.size() == kMaxUploadNameBytes) {
        _mode = Mode::UploadData;
        return {Kind::UploadName, std::move(_uploadName)};
    }
    if (_ended) {
        _mode = Mode::UploadCutShort;
        return {Kind::UploadName, std::move(_uploadName)};
    }
    return {};
}

ConsoleInput::Piece ConsoleInput::nextUploadData() {
    if (available() == 0) {
        if (_ended) {
            _mode = Mode::Command;
            return {Kind::UploadCutShort, {}};
        }
        return {};
    }
    const char* data = _buffer.data() + _start;
    const auto* lineFeed = static_cast<const char*>(std::memchr(data, '\n', available()));
    if (lineFeed == data) {
        consume(1);
        _mode = Mode::Command;
        return {Kind::UploadEnd, {}};
    }
    const size_t length = lineFeed != nullptr ? static_cast<size_t>(lineFeed - data) : available();
    Piece piece{Kind::UploadData, std::string(data, length)};
    consume(length);
    return piece;
}

void ConsoleInput::consume(size_t count) {
    _start += count;
    if (_start == _buffer.size()) {
        _buffer.clear();
        _start = 0;
    } else if (_start >= kCompactionBytes) {
        _buffer.erase(0, _start);
        _start = 0;
    }
}

}  // namespace tessera
