#pragma once

namespace TesseraAudio {

// The audio engine's notifications, posted through the application's
// notification centre.

// The audio manager has been made.
constexpr const char* kTAN_AudioManagerInitialised = "kTAN_AudioManagerInitialised";
// A play failed with no OpenAL context current: an interruption holds it.
constexpr const char* kTAN_BadAlContext = "kTAN_BadAlContext";
// An asynchronous batch of buffers has loaded; posted on the loading thread.
constexpr const char* kTAN_AsynchLoadComplete = "kTAN_AsynchLoadComplete";

}  // namespace TesseraAudio
