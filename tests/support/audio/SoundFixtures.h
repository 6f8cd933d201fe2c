#pragma once

#include <functional>
#include <string>

namespace testing_support {

// Writes `seconds` of a 440 Hz tone at half scale with libsndfile, in its
// `format` (SF_FORMAT_WAV | SF_FORMAT_PCM_16, ...), and returns the path; the
// empty string when libsndfile refuses.
std::string writeTone(const std::string& path, int format, int channels, int sampleRate, double seconds);

// Calls the condition until it holds or `seconds` of wall time have passed;
// whether it held. For what OpenAL does in real time on its own thread.
bool eventually(const std::function<bool()>& condition, double seconds = 30.0);

// OpenAL Soft's null output, where the environment has chosen none: the
// tests need a device that opens on a machine without a sound card. Call
// before the first OpenAL call.
void useNullSoundOutputUnlessChosen();

}  // namespace testing_support
