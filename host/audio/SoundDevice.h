#pragma once

#include <AL/alc.h>

namespace host {

// The device the engine's sound plays on: the installed loopback mixer's
// (LoopbackMixer.h), else OpenAL Soft's default output. Null when none opens.
ALCdevice* openSoundDevice();
void closeSoundDevice(ALCdevice* device);
// A context on the device, made with what the device needs: the mixer's
// format on the mixer's device. Making or destroying one sets the device up
// anew, so on the mixer's device it waits until the mixer is not mixing.
// Null when OpenAL makes none.
ALCcontext* createSoundContext(ALCdevice* device);
void destroySoundContext(ALCcontext* context);

}  // namespace host
