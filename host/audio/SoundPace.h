#pragma once

namespace host {

// What the sound keeps pace with: the game's own clock, which headless moves
// a frame's time at a time (the sound mixed is then exactly as long as the
// game ran, and the same on every run), or the real clock of a window.
enum class SoundPace { GameClock, RealTime };

}  // namespace host
