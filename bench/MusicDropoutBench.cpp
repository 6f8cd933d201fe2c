// Plays music files one after another, each looped for a while, in real
// time through the music player on OpenAL Soft's own output, as the game
// plays a course's music. tools/sound-dropouts runs it on a busy machine with
// OpenAL Soft's real-time wave writer and counts the silences in what it
// wrote; the player logs each time its source ran dry.
//
//   music_dropout_bench SECONDS FILE...

#include <AL/alc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/MusicPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::microseconds kRefresh(16667);

// The main thread's queue, as the game's scheduler keeps it.
class MainQueue {
public:
    host::MusicPlayer::MainThreadPost post() {
        return [this](host::MusicPlayer::Task task) {
            std::lock_guard<std::mutex> lock(_mutex);
            _tasks.push_back(std::move(task));
        };
    }

    void run() {
        std::vector<host::MusicPlayer::Task> tasks;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            tasks.swap(_tasks);
        }
        for (const host::MusicPlayer::Task& task : tasks) {
            task();
        }
    }

private:
    std::mutex _mutex;
    std::vector<host::MusicPlayer::Task> _tasks;
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc >= 3 ? std::atof(argv[1]) : 0.0;
    if (seconds <= 0.0) {
        std::fprintf(stderr, "usage: music_dropout_bench SECONDS FILE...\n");
        return 2;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        std::fprintf(stderr, "music_dropout_bench: OpenAL Soft opened no output\n");
        return 1;
    }
    MainQueue mainQueue;
    std::unique_ptr<host::MusicPlayer> player;
    for (int index = 2; index < argc; ++index) {
        std::string error;
        std::unique_ptr<host::MusicPlayer> next =
            host::MusicPlayer::create(argv[index], device, mainQueue.post(), &error);
        if (next == nullptr) {
            std::fprintf(stderr, "music_dropout_bench: %s: %s\n", argv[index], error.c_str());
            return 1;
        }
        next->setNumberOfLoops(-1);
        next->play();
        // The next track starts before the last one goes: no gap between them.
        player = std::move(next);
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            std::this_thread::sleep_for(kRefresh);
            mainQueue.run();
        }
    }
    player.reset();
    alcCloseDevice(device);
    return 0;
}
