/*
 * Adapts a property modifier to one sound source: the base class holds the target, which is cast
 * back on each call. Every produced value goes to setPan as the x position, and stopping stops the
 * source.
 */
#include "tessera/audio/ios/TASoundSourcePanner.h"

#include "tessera/audio/ios/TASoundSource.h"

namespace TesseraAudio {

TASoundSourcePanner::TASoundSourcePanner(TASoundSource* target, int interpolationType, float startValue,
                                         float endValue)
    : TAPropertyModifier(target, interpolationType, startValue, endValue) {}

TASoundSource* TASoundSourcePanner::typedTarget() const {
    return static_cast<TASoundSource*>(target());
}

void TASoundSourcePanner::setTargetProperty(float value) {
    typedTarget()->setPan(value);
}

void TASoundSourcePanner::stopTarget() {
    typedTarget()->stop();
}

}  // namespace TesseraAudio
