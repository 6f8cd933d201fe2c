#pragma once

#include "tessera/audio/ios/TALongAudioSource.h"
#include "tessera/audio/ios/TAPropertyModifier.h"

namespace TesseraAudio {

// Fades a music channel's volume; its stop pauses the channel.
class TALongAudioSourceFader : public TAPropertyModifierOf<TALongAudioSource, &TALongAudioSource::setVolume,
                                                           &TALongAudioSource::pause> {
public:
    using TAPropertyModifierOf::TAPropertyModifierOf;
};

}  // namespace TesseraAudio
