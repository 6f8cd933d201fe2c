#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"
#include "tessera/audio/ios/TASoundSource.h"

namespace TesseraAudio {

// Fades a sound source's gain; its stop stops the source.
class TASoundSourceFader
    : public TAPropertyModifierOf<TASoundSource, &TASoundSource::setGain, &TASoundSource::stop> {
public:
    using TAPropertyModifierOf::TAPropertyModifierOf;
};

}  // namespace TesseraAudio
