/*
 * Adapts a property modifier to the sound engine: the base class holds the target, which is cast
 * back on each call. Every produced value becomes the master gain, and stopping stops all sounds.
 */
#include "tessera/audio/ios/TASoundEngineFader.h"

#include "tessera/audio/ios/TASoundEngine.h"

namespace TesseraAudio {

TASoundEngineFader::TASoundEngineFader(TASoundEngine* target, int interpolationType, float startValue,
                                       float endValue)
    : TAPropertyModifier(target, interpolationType, startValue, endValue) {}

TASoundEngine* TASoundEngineFader::typedTarget() const {
    return static_cast<TASoundEngine*>(target());
}

void TASoundEngineFader::setTargetProperty(float value) {
    typedTarget()->setMasterGain(value);
}

void TASoundEngineFader::stopTarget() {
    typedTarget()->stopAllSounds();
}

}  // namespace TesseraAudio
