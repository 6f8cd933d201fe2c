#pragma once

#include <filesystem>
#include <string>

// The XDG folders in a temporary folder of the bench's own, removed at the
// end, so that a bench leaves the user's settings and records alone.
class ScratchHome {
public:
    explicit ScratchHome(const std::string& benchName);
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

private:
    std::filesystem::path _folder;
};
