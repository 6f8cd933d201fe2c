/*
 * Helpers for the audio tests. writeTone writes a sine tone with libsndfile, eventually polls a
 * condition against wall time, and useNullSoundOutputUnlessChosen selects OpenAL Soft's null
 * driver through the environment.
 */
#include "support/audio/SoundFixtures.h"

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace testing_support {

std::string writeTone(const std::string& path, int format, int channels, int sampleRate, double seconds) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return "";
    }
    // The frame count is truncated: 0.5 s at 44100 Hz gives 22050 frames. The buffer holds frames
    // times channels interleaved samples.
    const auto frames = static_cast<sf_count_t>(seconds * sampleRate);
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (sf_count_t frame = 0; frame < frames; ++frame) {
        const float value = 0.5f * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(frame) / sampleRate);
        for (int channel = 0; channel < channels; ++channel) {
            // Every channel gets the same sample, so a stereo file carries the tone identically on
            // both sides.
            samples[static_cast<size_t>(frame * channels + channel)] = value;
        }
    }
    // A short write counts as failure, but the file is still closed.
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return written ? path : "";
}

bool eventually(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        // The deadline is checked only after a failed check, so the condition is tried at least
        // once, even with zero seconds.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void useNullSoundOutputUnlessChosen() {
    // The final 0 leaves a value that is already set untouched.
    setenv("ALSOFT_DRIVERS", "null", 0);
}

}  // namespace testing_support
