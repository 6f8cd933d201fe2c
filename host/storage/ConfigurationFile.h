#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

// A settings file of "key = value" lines: blank lines and lines starting with
// "#" are skipped; the key is lower-case letters, digits and "_"; the value is
// the rest of the line after the first "=", blanks trimmed, so it may hold "="
// and "#" itself. A key given twice keeps its last value.
struct ConfigurationFile {
    std::map<std::string, std::string> values;
    // Each line that was not understood, as "<source>:<line>: <reason>".
    std::vector<std::string> problems;

    static ConfigurationFile parse(const std::string& text, const std::string& source);
    // A missing file gives no values and no problems; one that cannot be read
    // gives one problem.
    static ConfigurationFile load(const std::string& path);
};

}  // namespace host
