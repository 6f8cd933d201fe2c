#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"
#include "tessera/audio/ios/TASoundEngine.h"

namespace TesseraAudio {

// Fades the engine's master gain; its stop stops every sound.
class TASoundEngineFader : public TAPropertyModifierOf<TASoundEngine, &TASoundEngine::setMasterGain,
                                                       &TASoundEngine::stopAllSounds> {
public:
    using TAPropertyModifierOf::TAPropertyModifierOf;
};

}  // namespace TesseraAudio
