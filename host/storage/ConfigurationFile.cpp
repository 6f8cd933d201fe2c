/*
 * Reads a size-capped settings file and parses it line by line into a key-to-value map. It
 * collects a located message for every line it rejects instead of stopping. load gives an empty
 * result, one read problem, or parse's result.
 */
#include "host/storage/ConfigurationFile.h"

#include <sstream>

#include "host/storage/RegularFile.h"

namespace host {

namespace {

// A settings file is a few lines; anything much larger is not one.
constexpr size_t kMaxConfigurationBytes = 64 * 1024;
constexpr const char* kBlanks = " \t\r";

// The blanks are space, tab and carriage return, so files with CRLF line ends parse too; an
// all-blank line gives "".
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Upper-case letters are rejected, so "Name = x" is reported as a problem, not stored.
bool isKey(const std::string& key) {
    if (key.empty()) {
        return false;
    }
    for (const char character : key) {
        if (!((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9') ||
              character == '_')) {
            return false;
        }
    }
    return true;
}

}  // namespace

ConfigurationFile ConfigurationFile::parse(const std::string& text, const std::string& source) {
    ConfigurationFile file;
    std::istringstream lines(text);
    int lineNumber = 0;
    // Lines are numbered from 1 and blank and comment lines are counted too, so the reported
    // positions match the file.
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        const std::string where = source + ":" + std::to_string(lineNumber) + ": ";
        // Only the first "=" splits: "url = a=b" gives key "url" and value "a=b".
        const size_t equals = content.find('=');
        if (equals == std::string::npos) {
            file.problems.push_back(where + "not a \"key = value\" line");
            continue;
        }
        const std::string key = trimmed(content.substr(0, equals));
        if (!isKey(key)) {
            file.problems.push_back(where + "'" + key + "' is not a key (lower-case letters, digits and _)");
            continue;
        }
        // An empty value, as in "name =", is stored as "".
        file.values[key] = trimmed(content.substr(equals + 1));
    }
    return file;
}

ConfigurationFile ConfigurationFile::load(const std::string& path) {
    std::string text;
    std::string problem;
    switch (readRegularFile(path, kMaxConfigurationBytes, &text, &problem)) {
        case FileRead::Read:
            return parse(text, path);
        case FileRead::Missing:
            return {};
        case FileRead::Failed:
            break;
    }
    ConfigurationFile file;
    file.problems.push_back(path + ": cannot be read: " + problem);
    return file;
}

}  // namespace host
