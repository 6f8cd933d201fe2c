#include "tessera/foundation/ConsoleSession.h"

#include "tessera/foundation/Console.h"

namespace tessera {

namespace {

// Telnet ends its lines with a carriage return too.
void dropCarriageReturn(std::string* text) {
    if (!text->empty() && text->back() == '\r') {
        text->pop_back();
    }
}

}  // namespace

ConsoleSession::ConsoleSession(Console& console, int fd)
    : _console(console), _client(std::make_shared<ConsoleClient>(fd)) {
    _console.addClient(_client);
}

ConsoleSession::~ConsoleSession() {
    _console.removeClient(_client);
}

void ConsoleSession::receive(const char* data, size_t size) {
    _input.append(data, size);
    runReceived();
}

void ConsoleSession::endOfInput() {
    _input.end();
    runReceived();
}

void ConsoleSession::runReceived() {
    for (;;) {
        _stalled = !mayRun();
        if (_stalled) {
            return;
        }
        ConsoleInput::Piece piece = _input.next();
        switch (piece.kind) {
            case ConsoleInput::Kind::None:
                return;
            case ConsoleInput::Kind::LineTooLong:
                _broken = true;
                return;
            case ConsoleInput::Kind::Line:
                runLine(piece.text);
                break;
            case ConsoleInput::Kind::UploadName:
                startUpload(piece.text);
                break;
            case ConsoleInput::Kind::UploadData:
                if (_upload != nullptr) {
                    _upload->append(piece.text.data(), piece.text.size());
                }
                break;
            case ConsoleInput::Kind::UploadEnd:
                endUpload();
                break;
            case ConsoleInput::Kind::UploadCutShort:
                cutUploadShort();
                break;
        }
    }
}

bool ConsoleSession::hasInputToRun() const {
    return _stalled && mayRun();
}

bool ConsoleSession::wantsInput() const {
    return !isDone() && mayRun();
}

// Not while the client has the most work it may have in flight, nor while the
// most replies it may have wait for it.
bool ConsoleSession::mayRun() const {
    return !_broken && !_client->isLeaving() && _client->getWorkInFlight() < kMaxWorkInFlight &&
           !_client->isFull();
}

bool ConsoleSession::isDone() const {
    return _broken || _client->isLeaving() || _input.isExhausted();
}

// Dispatched by its first word; an empty line gets only the prompt. The
// prompt goes after whatever the command hands to the main thread.
void ConsoleSession::runLine(const std::string& line) {
    const size_t space = line.find(' ');
    std::string name = line.substr(0, space);
    std::string arguments = space != std::string::npos ? line.substr(space + 1) : std::string();
    dropCarriageReturn(&name);
    dropCarriageReturn(&arguments);
    if (!name.empty()) {
        const auto& commands = _console.getCommands();
        const auto command = commands.find(name);
        if (command == commands.end()) {
            _client->add("Unknown command '" + name + "'. Type 'help' for the list of commands.\n");
        } else {
            command->second.callback(_client->getDescriptor(), arguments);
        }
    }
    if (!_client->isLeaving()) {
        _client->addPrompt();
    }
}

// A name refused is answered at once; its data is then passed over.
void ConsoleSession::startUpload(const std::string& name) {
    _upload = _console.openUpload(_client->getDescriptor(), name);
}

void ConsoleSession::endUpload() {
    if (_upload != nullptr) {
        _console.finishUpload(_client->getDescriptor(), *_upload);
        _upload.reset();
    }
    _client->addPrompt();
}

// Only a line that ended as the command's form says is a whole file.
void ConsoleSession::cutUploadShort() {
    if (_upload != nullptr) {
        _console.abandonUpload(_client->getDescriptor(), std::move(_upload));
    }
    _client->addPrompt();
}

}  // namespace tessera
