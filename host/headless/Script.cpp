/*
 * Turns a script's text into a frame-ordered list of ScriptEvents. Script::parse rejects text
 * containing a zero byte, strips carriage returns, skips blank and '#' lines, and gives each
 * remaining line to a new LineParser. That parser reads the when word, the event name and the
 * event's arguments, then appends one event, or two for a tap. The first bad line stops parsing
 * with "source:line: reason". A stable sort by frame then orders all events while keeping lines of
 * one frame in the order written. load reads a regular file and passes its text to parse.
 */
#include "host/headless/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "host/log/PrintableText.h"
#include "host/storage/RegularFile.h"

namespace host {

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;
// Beyond this a frame number or time means a typing error, not a run.
constexpr int64_t kLastFrame = int64_t{1} << 40;
// No alert has more buttons than this.
constexpr int64_t kLastButton = 99;

struct NamedPhase {
    const char* name;
    TouchPhase phase;
};

// Maps each touch event name to the phase it carries.
constexpr NamedPhase kTouchEvents[] = {{"touch-began", TouchPhase::Began},
                                       {"touch-moved", TouchPhase::Moved},
                                       {"touch-ended", TouchPhase::Ended},
                                       {"touch-cancelled", TouchPhase::Cancelled}};

struct NamedKeyboard {
    const char* name;
    KeyboardNotification::Kind kind;
};

// Maps the keyboard event's second word to its notification kind.
constexpr NamedKeyboard kKeyboardKinds[] = {{"will-show", KeyboardNotification::Kind::WillShow},
                                            {"did-show", KeyboardNotification::Kind::DidShow},
                                            {"will-hide", KeyboardNotification::Kind::WillHide},
                                            {"did-hide", KeyboardNotification::Kind::DidHide}};

// Accepts only a word that is wholly one finite number. "1.5x" fails on the leftover character,
// "1e999" fails on the range error, and "nan" or "inf" fail the finiteness check.
bool parseNumber(const std::string& word, double* value) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    // Resetting errno first stops a value left by an earlier call from being read as a range
    // error.
    errno = 0;
    const double parsed = std::strtod(word.c_str(), &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(parsed)) {
        return false;
    }
    *value = parsed;
    return true;
}

// Base 10 and whole word only, so "12.0" and "0x10" both fail at the character after the digits,
// and values beyond long long fail through errno.
bool parseInteger(const std::string& word, int64_t* value) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || errno != 0) {
        return false;
    }
    *value = parsed;
    return true;
}

// A frame number, or seconds with an "s": the first frame at or after that time.
bool parseWhen(const std::string& word, int framesPerSecond, int64_t* frame) {
    // Microseconds are rounded first, then the frame is rounded up. At 60 per second, "2.5s" gives
    // (2500000 * 60 + 999999) / 1000000 = 150, and "0.01s" gives frame 1, the first frame at or
    // after 10 ms. A bare "s" fails because the empty number is rejected.
    if (!word.empty() && word.back() == 's') {
        double seconds = 0.0;
        if (!parseNumber(word.substr(0, word.size() - 1), &seconds) || seconds < 0.0 ||
            seconds > static_cast<double>(kLastFrame / framesPerSecond)) {
            return false;
        }
        const int64_t microseconds = std::llround(seconds * kMicrosecondsPerSecond);
        *frame = (microseconds * framesPerSecond + kMicrosecondsPerSecond - 1) / kMicrosecondsPerSecond;
        return true;
    }
    // A plain frame number must lie between 0 and kLastFrame.
    return parseInteger(word, frame) && *frame >= 0 && *frame <= kLastFrame;
}

// A name that stays inside the folder it is written into.
bool isPlainFileName(const std::string& name) {
    // Names from the save word are never empty, so only slashes and the two dot names need
    // rejecting.
    return name.find('/') == std::string::npos && name != "." && name != "..";
}

// Parses one line; a new parser is built for each line. _source is a reference, and the parser
// lives only as a temporary inside Script::parse, where source outlives it.
class LineParser {
public:
    LineParser(const std::string& line, int lineNumber, const std::string& source, int framesPerSecond)
        : _stream(line), _lineNumber(lineNumber), _source(source), _framesPerSecond(framesPerSecond) {}

    bool parse(std::vector<ScriptEvent>& events, std::string* error) {
        std::string when;
        std::string name;
        _stream >> when >> name;
        ScriptEvent event;
        event.line = _lineNumber;
        // The when word is checked before the name, so a line with a bad first word reports that
        // even if nothing follows it.
        if (!parseWhen(when, _framesPerSecond, &event.frame)) {
            return fail("'" + printableText(when) + "' is neither a frame number nor a time such as 2.5s",
                        error);
        }
        if (name.empty()) {
            return fail("no event after '" + printableText(when) + "'", error);
        }
        if (!parseEvent(name, event, events, error)) {
            return false;
        }
        std::string extra;
        // Text has already taken the rest of the line; every other event fails on a leftover word,
        // so "10 delete-backward now" is an error.
        if (event.kind != ScriptEvent::Kind::Text && (_stream >> extra)) {
            return fail("unexpected '" + printableText(extra) + "' after " + name, error);
        }
        return true;
    }

private:
    bool parseEvent(const std::string& name, ScriptEvent& event, std::vector<ScriptEvent>& events,
                    std::string* error) {
        for (const NamedPhase& touch : kTouchEvents) {
            if (name == touch.name) {
                event.phase = touch.phase;
                return parseTouch(name, event, events, error);
            }
        }
        // A tap is a touch-began at its frame plus a touch-ended one frame later, with the same
        // finger, point and line. "30 tap 1 100 200" gives events at frames 30 and 31.
        if (name == "tap") {
            event.phase = TouchPhase::Began;
            if (!parseTouch(name, event, events, error)) {
                return false;
            }
            ScriptEvent lift = event;
            lift.phase = TouchPhase::Ended;
            ++lift.frame;
            events.push_back(lift);
            return true;
        }
        // Any name the life-cycle table recognises becomes a Lifecycle event and takes no
        // arguments.
        if (lifecycleEventNamed(name, &event.lifecycle)) {
            event.kind = ScriptEvent::Kind::Lifecycle;
            events.push_back(event);
            return true;
        }
        if (name == "accelerometer") {
            event.kind = ScriptEvent::Kind::Accelerometer;
            if (!number(&event.accelerationX) || !number(&event.accelerationY) ||
                !number(&event.accelerationZ)) {
                return fail("accelerometer needs x, y and z", error);
            }
            events.push_back(event);
            return true;
        }
        if (name == "text") {
            event.kind = ScriptEvent::Kind::Text;
            // Takes everything after the name and drops one separating space, so "5 text  hi"
            // types " hi". Text may be empty.
            std::getline(_stream, event.text);
            if (!event.text.empty() && event.text.front() == ' ') {
                event.text.erase(0, 1);
            }
            events.push_back(event);
            return true;
        }
        if (name == "delete-backward") {
            event.kind = ScriptEvent::Kind::DeleteBackward;
            events.push_back(event);
            return true;
        }
        if (name == "keyboard") {
            return parseKeyboard(event, events, error);
        }
        if (name == "alert-button") {
            event.kind = ScriptEvent::Kind::AlertButton;
            std::string word;
            _stream >> word;
            int64_t button = 0;
            // Buttons are limited to 0 through kLastButton; the range check happens on int64_t,
            // before narrowing to int.
            if (!parseInteger(word, &button) || button < 0 || button > kLastButton) {
                return fail("alert-button needs the number of a button, 0 or more", error);
            }
            event.alertButton = static_cast<int>(button);
            events.push_back(event);
            return true;
        }
        if (name == "save") {
            event.kind = ScriptEvent::Kind::Save;
            // Reads a single word, so a file name cannot contain spaces.
            if (!(_stream >> event.text)) {
                return fail("save needs a file name", error);
            }
            if (!isPlainFileName(event.text)) {
                return fail("save needs a file name without a folder, as it writes into --frames-dir: '" +
                                printableText(event.text) + "'",
                            error);
            }
            events.push_back(event);
            return true;
        }
        if (name == "terminate") {
            event.kind = ScriptEvent::Kind::Terminate;
            events.push_back(event);
            return true;
        }
        return fail("unknown event '" + printableText(name) + "'", error);
    }

    bool parseTouch(const std::string& name, ScriptEvent& event, std::vector<ScriptEvent>& events,
                    std::string* error) {
        event.kind = ScriptEvent::Kind::Touch;
        std::string idWord;
        _stream >> idWord;
        int64_t id = 0;
        double x = 0.0;
        double y = 0.0;
        // The finger number must be an integer, and x and y must be finite numbers; any missing
        // word fails with the same message.
        if (!parseInteger(idWord, &id) || !number(&x) || !number(&y)) {
            return fail(name + " needs a touch number, x and y", error);
        }
        event.touchId = static_cast<intptr_t>(id);
        event.x = static_cast<float>(x);
        event.y = static_cast<float>(y);
        events.push_back(event);
        return true;
    }

    bool parseKeyboard(ScriptEvent& event, std::vector<ScriptEvent>& events, std::string* error) {
        event.kind = ScriptEvent::Kind::Keyboard;
        std::string kindName;
        _stream >> kindName;
        const auto* found =
            std::find_if(std::begin(kKeyboardKinds), std::end(kKeyboardKinds),
                         [&kindName](const NamedKeyboard& kind) { return kindName == kind.name; });
        if (found == std::end(kKeyboardKinds)) {
            return fail("keyboard needs will-show, did-show, will-hide or did-hide", error);
        }
        KeyboardNotification& keyboard = event.keyboard;
        keyboard.kind = found->kind;
        // Nine numbers in order: the begin rectangle's x, y, width and height, the same four for
        // the end rectangle, then the duration.
        double values[9];
        for (double& value : values) {
            if (!number(&value)) {
                return fail("keyboard needs the begin and end rectangles (x y width height) and a duration",
                            error);
            }
        }
        const auto f = [](double value) { return static_cast<float>(value); };
        keyboard.begin = Rect{{f(values[0]), f(values[1])}, {f(values[2]), f(values[3])}};
        keyboard.end = Rect{{f(values[4]), f(values[5])}, {f(values[6]), f(values[7])}};
        keyboard.duration = values[8];
        events.push_back(event);
        return true;
    }

    bool number(double* value) {
        std::string word;
        // Fails when the line has no word left, as well as when the word is not a number.
        return (_stream >> word) && parseNumber(word, value);
    }

    bool fail(const std::string& reason, std::string* error) {
        *error = printableText(_source) + ":" + std::to_string(_lineNumber) + ": " + reason;
        return false;
    }

    std::istringstream _stream;
    int _lineNumber;
    const std::string& _source;
    int _framesPerSecond;
};

// A comment must start the line, after any spaces, tabs or carriage returns. "  # note" is
// skipped, but "5 tap 1 2 3 # x" fails on the extra word.
bool isBlankOrComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace

bool Script::parse(const std::string& text, const std::string& source, Script* script, std::string* error,
                   int framesPerSecond) {
    // Checked once for the whole text, before any line is read.
    if (text.find('\0') != std::string::npos) {
        *error = printableText(source) + ": not a script: it holds a zero byte, as binary files do";
        return false;
    }
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so error numbers and event.line match the file.
        ++lineNumber;
        // Strips the carriage return left by Windows line endings before the line is checked.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (isBlankOrComment(line)) {
            continue;
        }
        // Parsing stops at the first bad line; events are moved into the script only at the end,
        // so a failure leaves the script unchanged.
        if (!LineParser(line, lineNumber, source, framesPerSecond).parse(events, error)) {
            return false;
        }
    }
    // Stable, so events of one frame keep their order in the file, including a tap's end among the
    // lines of the following frame.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    script->_events = std::move(events);
    return true;
}

bool Script::load(const std::string& path, Script* script, std::string* error, int framesPerSecond) {
    // A folder would read as an empty script, and a pipe would wait for a writer.
    std::string text;
    std::string problem;
    // Any result other than a full read fails, with the reader's explanation appended after the
    // path.
    if (readRegularFile(path, kAnyFileSize, &text, &problem) != FileRead::Read) {
        *error = "cannot read the script " + printableText(path) + ": " + problem;
        return false;
    }
    return parse(text, path, script, error, framesPerSecond);
}

}  // namespace host
