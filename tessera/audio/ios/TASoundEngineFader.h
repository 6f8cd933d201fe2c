#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"

namespace TesseraAudio {

class TASoundEngine;

// Fades the engine's master gain; its stop stops every sound.
class TASoundEngineFader : public TAPropertyModifier {
public:
    TASoundEngineFader(TASoundEngine* target, int interpolationType, float startValue, float endValue);

protected:
    void setTargetProperty(float value) override;
    void stopTarget() override;

private:
    TASoundEngine* typedTarget() const;
};

}  // namespace TesseraAudio
