#pragma once

#include <string>

namespace host {

// Replaces the file at the absolute `path` with `contents` so that whoever
// reads it next, after a crash at any moment included, finds either the old
// file whole or the new one whole: the bytes go to a temporary file in the
// same folder, are flushed to the disk, and the temporary file is renamed over
// the old one. Missing folders are made. False, logged, when the file could
// not be replaced; the old file is then untouched. The temporary file is named
// `path` + "." + six letters or digits, and stays locked (flock) while it is
// written.
bool writeFileAtomically(const std::string& path, const std::string& contents);

// Removes the temporary files that writes of the file at `path` killed on the
// way left beside it: regular files of ours named as writeFileAtomically names
// them, which no running write holds locked. Symbolic links, other kinds of
// file and other names (`path` + ".damaged-..." among them) are left alone.
void removeUnfinishedWrites(const std::string& path);

}  // namespace host
