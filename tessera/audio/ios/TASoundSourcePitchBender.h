#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"

namespace TesseraAudio {

class TASoundSource;

// Bends a sound source's pitch; its stop stops the source.
class TASoundSourcePitchBender : public TAPropertyModifier {
public:
    TASoundSourcePitchBender(TASoundSource* target, int interpolationType, float startValue, float endValue);

protected:
    void setTargetProperty(float value) override;
    void stopTarget() override;

private:
    TASoundSource* typedTarget() const;
};

}  // namespace TesseraAudio
