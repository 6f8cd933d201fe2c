/*
 * Writes a shell script that stands in for a desktop program, and reads back the record of its
 * calls. Each run appends its argument count and then its arguments, each ended by a NUL, while
 * holding a flock on a lock file beside the record. calls() splits the record on NULs and regroups
 * the fields by their counts. waitForCalls re-reads the record until enough calls appear or time
 * runs out.
 */
#include "support/host/StandInProgram.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace testing_support {

namespace {

// For a shell's single quotes.
std::string quoted(const std::string& text) {
    // Each single quote becomes '\'' (close, escaped quote, reopen), so "it's" becomes 'it'\''s'.
    std::string result = "'";
    for (const char character : text) {
        result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return result + "'";
}

}  // namespace

StandInProgram::StandInProgram(const std::string& folder, const std::string& name, const std::string& output,
                               int status)
    : _path(folder + "/" + name), _record(folder + "/" + name + ".calls") {
    std::filesystem::create_directories(folder);
    // An old record is removed so that calls() starts empty; removing a missing file is not an
    // error.
    std::filesystem::remove(_record);
    // Each call: the number of arguments, then each argument, all ended by a
    // NUL; under a lock, as calls made together would interleave their records.
    std::ofstream(_path) << "#!/bin/sh\n"
                         << "exec 9>>" << quoted(_record + ".lock") << "\n"
                         << "flock 9\n"
                         << "{ printf '%d\\0' \"$#\"; printf '%s\\0' \"$@\"; } >> " << quoted(_record) << "\n"
                         << "exec 9>&-\n"
                         << "printf '%s' " << quoted(output) << "\n"
                         << "exit " << status << "\n";
    // Made executable so it can be run.
    chmod(_path.c_str(), 0755);
}

std::vector<std::vector<std::string>> StandInProgram::calls() const {
    std::ifstream file(_record, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    size_t start = 0;
    // Bytes after the last NUL, such as a record still being written, are left out.
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(bytes.substr(start, end - start));
    }
    std::vector<std::vector<std::string>> calls;
    for (size_t at = 0; at < fields.size();) {
        const size_t count = std::stoul(fields[at]);
        // An incomplete call at the end is dropped. The fields "2","a","b","1" give one call {a,
        // b}; the final "1" needs two fields but only one remains.
        if (at + 1 + count > fields.size()) {
            break;
        }
        calls.emplace_back(fields.begin() + static_cast<long>(at) + 1,
                           fields.begin() + static_cast<long>(at + 1 + count));
        at += 1 + count;
    }
    return calls;
}

// Polls every 10 ms, re-reading the whole record, and returns false once the deadline passes.
bool StandInProgram::waitForCalls(size_t count) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (calls().size() < count) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace testing_support
