/*
 * Adapts a property modifier to one sound source: the base class holds the target, which is cast
 * back on each call. Every produced value becomes the source's OpenAL pitch, and stopping stops
 * the source.
 */
#include "tessera/audio/ios/TASoundSourcePitchBender.h"

#include "tessera/audio/ios/TASoundSource.h"

namespace TesseraAudio {

TASoundSourcePitchBender::TASoundSourcePitchBender(TASoundSource* target, int interpolationType,
                                                   float startValue, float endValue)
    : TAPropertyModifier(target, interpolationType, startValue, endValue) {}

TASoundSource* TASoundSourcePitchBender::typedTarget() const {
    return static_cast<TASoundSource*>(target());
}

void TASoundSourcePitchBender::setTargetProperty(float value) {
    typedTarget()->setPitch(value);
}

void TASoundSourcePitchBender::stopTarget() {
    typedTarget()->stop();
}

}  // namespace TesseraAudio
