#include "host/audio/SoundDevice.h"

#include "host/audio/LoopbackMixer.h"

namespace host {

ALCdevice* openSoundDevice() {
    LoopbackMixer* mixer = LoopbackMixer::installed();
    return mixer != nullptr ? mixer->openDevice() : alcOpenDevice(nullptr);
}

const ALCint* soundContextAttributes(const ALCdevice* device) {
    LoopbackMixer* mixer = LoopbackMixer::installed();
    return mixer != nullptr && mixer->owns(device) ? LoopbackMixer::contextAttributes() : nullptr;
}

void closeSoundDevice(ALCdevice* device) {
    LoopbackMixer* mixer = LoopbackMixer::installed();
    if (mixer != nullptr && mixer->owns(device)) {
        mixer->closeDevice(device);
    } else {
        alcCloseDevice(device);
    }
}

}  // namespace host
