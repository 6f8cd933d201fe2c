/*
 * Drives a long audio channel's volume along the modifier's curve: each step's value goes to the
 * channel's setVolume, and the stop at the end pauses the channel rather than stopping it.
 */
#include "tessera/audio/ios/TALongAudioSourceFader.h"

#include "tessera/audio/ios/TALongAudioSource.h"

namespace TesseraAudio {

TALongAudioSourceFader::TALongAudioSourceFader(TALongAudioSource* target, int interpolationType,
                                               float startValue, float endValue)
    : TAPropertyModifier(target, interpolationType, startValue, endValue) {}

TALongAudioSource* TALongAudioSourceFader::typedTarget() const {
    return static_cast<TALongAudioSource*>(target());
}

void TALongAudioSourceFader::setTargetProperty(float value) {
    typedTarget()->setVolume(value);
}

void TALongAudioSourceFader::stopTarget() {
    typedTarget()->pause();
}

}  // namespace TesseraAudio
