#pragma once

#include <string>

namespace host {

// Replaces the file at the absolute `path` with `contents` so that whoever
// reads it next, after a crash at any moment included, finds either the old
// file whole or the new one whole: the bytes go to a temporary file in the
// same folder, are flushed to the disk, and the temporary file is renamed over
// the old one. Missing folders are made. False, logged, when the file could
// not be replaced; the old file is then untouched.
bool writeFileAtomically(const std::string& path, const std::string& contents);

}  // namespace host
