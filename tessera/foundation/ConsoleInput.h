#pragma once

#include <cstddef>
#include <string>

namespace tessera {

// What one console client sends, split into command lines and uploads as it
// comes, in whatever pieces the network delivers. A command line is held
// until its line feed, up to a bound. An upload ("upload name data") is
// handed on piece by piece, since its data may be long: its name, its data,
// then its end.
class ConsoleInput {
public:
    enum class Kind {
        // Nothing more until more bytes come.
        None,
        // A command line, without its line feed.
        Line,
        // A line longer than kMaxLineBytes; the client is not to be read further.
        LineTooLong,
        // An upload's file name. A line feed that ended it is kept in it.
        UploadName,
        // A piece of an upload's data.
        UploadData,
        // The end of an upload, at its line feed.
        UploadEnd,
        // The input ended before the line feed that ends an upload.
        UploadCutShort,
    };

    struct Piece {
        Kind kind = Kind::None;
        std::string text;
    };

    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr size_t kMaxUploadNameBytes = 511;

    void append(const char* data, size_t size);
    // The client sends no more: a command line left ends as at a line feed,
    // an upload left is cut short.
    void end();
    Piece next();
    // Ended, with every piece taken.
    bool isExhausted() const;

private:
    enum class Mode { Command, UploadName, UploadData, UploadEnd, UploadCutShort };

    Piece nextCommand();
    Piece nextUploadNamePiece();
    Piece nextUploadData();
    size_t available() const { return _buffer.size() - _start; }
    void consume(size_t count);

    std::string _buffer;
    // Bytes before it are taken; dropped from the buffer now and then.
    size_t _start = 0;
    Mode _mode = Mode::Command;
    std::string _uploadName;
    bool _ended = false;
};

}  // namespace tessera
