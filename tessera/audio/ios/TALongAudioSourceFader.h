#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"

namespace TesseraAudio {

class TALongAudioSource;

// Fades a music channel's volume; its stop pauses the channel.
class TALongAudioSourceFader : public TAPropertyModifier {
public:
    TALongAudioSourceFader(TALongAudioSource* target, int interpolationType, float startValue,
                           float endValue);

protected:
    void setTargetProperty(float value) override;
    void stopTarget() override;

private:
    TALongAudioSource* typedTarget() const;
};

}  // namespace TesseraAudio
