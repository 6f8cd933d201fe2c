#pragma once

#include <AL/alc.h>

namespace host {

// The device the engine's sound plays on: the installed loopback mixer's
// (LoopbackMixer.h), else OpenAL Soft's default output. Null when none opens.
ALCdevice* openSoundDevice();
// What a context on the device must be created with: null for the default
// output, the mixer's format for the mixer's device.
const ALCint* soundContextAttributes(const ALCdevice* device);
void closeSoundDevice(ALCdevice* device);

}  // namespace host
