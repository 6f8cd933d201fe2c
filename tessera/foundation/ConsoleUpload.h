#pragma once

#include <cstddef>
#include <string>

namespace tessera {

// A file being uploaded through the console, its Base64 data coming in
// pieces. It is written beside its final place and renamed there when
// complete, so a failed upload leaves any file of that name as it was.
class ConsoleUpload {
public:
    enum class Result { Written, TooLarge, Failed };

    // The largest file an upload may write.
    static constexpr size_t kMaxBytes = 8 * 1024 * 1024;

    // A name that stays inside the folder: no path separator, no "..", none
    // of the characters that other systems refuse, no zero byte.
    static bool isValidName(const std::string& name);

    ConsoleUpload() = default;
    // Removes the file of an upload that was never finished, leaving any
    // file of its name as it was.
    ~ConsoleUpload();
    ConsoleUpload(const ConsoleUpload&) = delete;
    ConsoleUpload& operator=(const ConsoleUpload&) = delete;

    // Starts the upload of `folder` + `name`; false when no file can be made.
    bool open(const std::string& folder, const std::string& name);
    const std::string& getName() const { return _name; }
    // Groups of four characters are decoded each on its own; a last group of
    // fewer is dropped at the end.
    void append(const char* data, size_t size);
    Result finish();

private:
    int _file = -1;
    std::string _name;
    std::string _temporaryPath;
    std::string _finalPath;
    unsigned char _group[4] = {};
    size_t _pending = 0;
    size_t _size = 0;
    bool _written = true;
};

}  // namespace tessera
