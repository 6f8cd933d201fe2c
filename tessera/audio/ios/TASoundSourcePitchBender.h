#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"
#include "tessera/audio/ios/TASoundSource.h"

namespace TesseraAudio {

// Bends a sound source's pitch; its stop stops the source.
class TASoundSourcePitchBender
    : public TAPropertyModifierOf<TASoundSource, &TASoundSource::setPitch, &TASoundSource::stop> {
public:
    using TAPropertyModifierOf::TAPropertyModifierOf;
};

}  // namespace TesseraAudio
