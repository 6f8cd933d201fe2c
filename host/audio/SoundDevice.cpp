/*
 * Each function hands the device or context to the installed loopback mixer when the mixer owns
 * it, and otherwise to OpenAL directly. A device is closed, and a context destroyed, the same way
 * it was made, as `owns` decides.
 */
#include "host/audio/SoundDevice.h"

#include "host/audio/LoopbackMixer.h"

namespace host {

ALCdevice* openSoundDevice() {
    LoopbackMixer* mixer = LoopbackMixer::installed();
    return mixer != nullptr ? mixer->openDevice() : alcOpenDevice(nullptr);
}

void closeSoundDevice(ALCdevice* device) {
    LoopbackMixer* mixer = LoopbackMixer::installed();
    if (mixer != nullptr && mixer->owns(device)) {
        mixer->closeDevice(device);
    } else {
        alcCloseDevice(device);
    }
}

ALCcontext* createSoundContext(ALCdevice* device) {
    LoopbackMixer* mixer = LoopbackMixer::installed();
    return mixer != nullptr && mixer->owns(device) ? mixer->createContext(device)
                                                   : alcCreateContext(device, nullptr);
}

void destroySoundContext(ALCcontext* context) {
    LoopbackMixer* mixer = LoopbackMixer::installed();
    // A context is routed by its device, found from the context itself.
    if (mixer != nullptr && mixer->owns(alcGetContextsDevice(context))) {
        mixer->destroyContext(context);
    } else {
        alcDestroyContext(context);
    }
}

}  // namespace host
