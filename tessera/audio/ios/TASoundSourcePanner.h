#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"
#include "tessera/audio/ios/TASoundSource.h"

namespace TesseraAudio {

// Pans a sound source; its stop stops the source.
class TASoundSourcePanner
    : public TAPropertyModifierOf<TASoundSource, &TASoundSource::setPan, &TASoundSource::stop> {
public:
    using TAPropertyModifierOf::TAPropertyModifierOf;
};

}  // namespace TesseraAudio
