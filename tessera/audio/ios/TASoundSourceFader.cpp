/*
 * Adapts a property modifier to one sound source: the base class holds the target, which is cast
 * back on each call. Every produced value becomes the source's gain, and stopping stops the
 * source.
 */
#include "tessera/audio/ios/TASoundSourceFader.h"

#include "tessera/audio/ios/TASoundSource.h"

namespace TesseraAudio {

TASoundSourceFader::TASoundSourceFader(TASoundSource* target, int interpolationType, float startValue,
                                       float endValue)
    : TAPropertyModifier(target, interpolationType, startValue, endValue) {}

TASoundSource* TASoundSourceFader::typedTarget() const {
    return static_cast<TASoundSource*>(target());
}

void TASoundSourceFader::setTargetProperty(float value) {
    typedTarget()->setGain(value);
}

void TASoundSourceFader::stopTarget() {
    typedTarget()->stop();
}

}  // namespace TesseraAudio
