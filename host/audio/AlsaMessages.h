#pragma once

namespace host {

// ALSA writes its errors straight to standard error: a machine without a
// sound card gets a handful of lines each time OpenAL Soft tries it. From
// this call on they are the program's debug lines instead, which a window
// shows with --verbose. Where ALSA is not installed there is nothing to do.
void routeAlsaMessagesToDebugLog();

}  // namespace host
