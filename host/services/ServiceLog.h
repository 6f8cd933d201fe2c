#pragma once

#include <string>

namespace host {

// Where the outside services and the code that talks to them say what they
// did: their own log, not the terminal.
class ServiceLog {
public:
    virtual ~ServiceLog() = default;

    virtual void write(const std::string& message) = 0;
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Appends "<seconds since 1970> <message>" lines to a file. A line that
// cannot be written goes to the platform's log instead, with the reason.
class FileServiceLog : public ServiceLog {
public:
    explicit FileServiceLog(std::string path) : _path(std::move(path)) {}

    void write(const std::string& message) override;

private:
    std::string _path;
};

}  // namespace host
