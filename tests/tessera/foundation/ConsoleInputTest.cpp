/*
 * Feeds bytes to ConsoleInput and collects the pieces it hands back: lines, upload names, data,
 * ends, cut-short uploads and over-long lines. Every case is fed both in one call and one byte at
 * a time, so a boundary anywhere in the bytes must produce the same pieces. A separate test checks
 * that upload data is passed on as it arrives instead of being buffered up to the line limit.
 */
#include "tessera/foundation/ConsoleInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Kind = tessera::ConsoleInput::Kind;

struct Piece {
    Kind kind;
    std::string text;

    // The equality operator and the stream operator let gtest compare and print vectors of pieces.
    bool operator==(const Piece& other) const { return kind == other.kind && text == other.text; }
};

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    return out << static_cast<int>(piece.kind) << " '" << piece.text << "'";
}

// Every piece the input gives, fed `chunk` bytes at a time and then ended, an
// upload's data pieces joined into one.
std::vector<Piece> piecesOf(const std::string& bytes, size_t chunk) {
    // A fresh input per call, so no state carries over between the two ways of feeding a case.
    tessera::ConsoleInput input;
    std::vector<Piece> pieces;
    const auto take = [&] {
        // next() is drained until it returns None, because one append can complete several pieces.
        for (auto piece = input.next(); piece.kind != Kind::None; piece = input.next()) {
            // An over-long line ends the run at once. The test expects nothing after it, not even
            // the lines that follow.
            if (piece.kind == Kind::LineTooLong) {
                pieces.push_back({piece.kind, {}});
                return false;
            }
            // Consecutive data pieces are joined because chunking splits the data differently.
            // One-byte feeding gives one data piece per byte, while feeding all at once gives a
            // single piece.
            if (piece.kind == Kind::UploadData && !pieces.empty() && pieces.back().kind == Kind::UploadData) {
                pieces.back().text += piece.text;
            } else {
                pieces.push_back({piece.kind, piece.text});
            }
        }
        return true;
    };
    for (size_t start = 0; start < bytes.size(); start += chunk) {
        input.append(bytes.data() + start, std::min(chunk, bytes.size() - start));
        if (!take()) {
            return pieces;
        }
    }
    // end() lets a final line without a line feed, or an unfinished upload, come out as its last
    // piece.
    input.end();
    take();
    EXPECT_TRUE(input.isExhausted());
    return pieces;
}

// The same pieces whether the bytes come at once or one at a time.
TEST(ConsoleInputTest, SplitsLinesAndUploadsWhereverTheBytesBreak) {
    // A name exactly at the name limit, followed directly by data with no space between.
    const std::string longName(tessera::ConsoleInput::kMaxUploadNameBytes, 'n');
    struct Case {
        std::string bytes;
        std::vector<Piece> pieces;
    };
    // Lines keep any carriage return. An empty line is still a line. Only the exact word "upload",
    // and only when an argument follows it, starts an upload.
    const Case cases[] = {
        {"help\nfps on\r\n", {{Kind::Line, "help"}, {Kind::Line, "fps on\r"}}},
        {"\nfps", {{Kind::Line, ""}, {Kind::Line, "fps"}}},
        {"upload a.txt QUJD\nhelp\n",
         {{Kind::UploadName, "a.txt"},
          {Kind::UploadData, "QUJD"},
          {Kind::UploadEnd, ""},
          {Kind::Line, "help"}}},
        {"upload line\nfeed\n", {{Kind::UploadName, "line\n"}, {Kind::UploadEnd, ""}, {Kind::Line, "feed"}}},
        {"upload\nupload\r\n", {{Kind::Line, "upload"}, {Kind::Line, "upload\r"}}},
        {"uploads a b\n", {{Kind::Line, "uploads a b"}}},
        // The input ends before the line feed that ends the upload.
        {"upload a.txt", {{Kind::UploadName, "a.txt"}, {Kind::UploadCutShort, ""}}},
        {"upload a.txt ", {{Kind::UploadName, "a.txt"}, {Kind::UploadCutShort, ""}}},
        {"upload a.txt QUJD",
         {{Kind::UploadName, "a.txt"}, {Kind::UploadData, "QUJD"}, {Kind::UploadCutShort, ""}}},
        {"upload " + longName + "QUJD\n",
         {{Kind::UploadName, longName}, {Kind::UploadData, "QUJD"}, {Kind::UploadEnd, ""}}},
        {std::string(tessera::ConsoleInput::kMaxLineBytes, 'a') + "\n",
         {{Kind::Line, std::string(tessera::ConsoleInput::kMaxLineBytes, 'a')}}},
        {std::string(tessera::ConsoleInput::kMaxLineBytes + 1, 'a') + "\nhelp\n", {{Kind::LineTooLong, ""}}},
        {std::string(tessera::ConsoleInput::kMaxLineBytes + 1, 'a'), {{Kind::LineTooLong, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        // The first call passes the whole case as one chunk, and the second passes one byte at a
        // time.
        EXPECT_EQ(piecesOf(c.bytes, c.bytes.size()), c.pieces);
        EXPECT_EQ(piecesOf(c.bytes, 1), c.pieces);
    }
}

// An upload's data is handed on as it comes, never held whole.
TEST(ConsoleInputTest, AnUploadsDataComesInPiecesAsItArrives) {
    tessera::ConsoleInput input;
    // Three times the line limit, so buffering the data until a line feed would overrun the limit.
    const std::string data(3 * tessera::ConsoleInput::kMaxLineBytes, 'A');
    input.append("upload big.bin ", 15);
    EXPECT_EQ(input.next().kind, Kind::UploadName);
    size_t handedOn = 0;
    for (int part = 0; part < 3; ++part) {
        // Each third is fed starting from what has been handed on so far. That works only because
        // every append gives back exactly one data piece covering the bytes appended.
        input.append(data.data() + handedOn, data.size() / 3);
        const auto piece = input.next();
        EXPECT_EQ(piece.kind, Kind::UploadData);
        handedOn += piece.text.size();
        // Each append's data comes out in a single piece, with nothing more waiting.
        EXPECT_EQ(input.next().kind, Kind::None);
    }
    EXPECT_EQ(handedOn, data.size());
    input.append("\n", 1);
    EXPECT_EQ(input.next().kind, Kind::UploadEnd);
}

}  // namespace
