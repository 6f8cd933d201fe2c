#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"

namespace TesseraAudio {

class TASoundSource;

// Fades a sound source's gain; its stop stops the source.
class TASoundSourceFader : public TAPropertyModifier {
public:
    TASoundSourceFader(TASoundSource* target, int interpolationType, float startValue, float endValue);

protected:
    void setTargetProperty(float value) override;
    void stopTarget() override;

private:
    TASoundSource* typedTarget() const;
};

}  // namespace TesseraAudio
