#pragma once

#include "tessera/audio/ios/TAPropertyModifier.h"

namespace TesseraAudio {

class TASoundSource;

// Pans a sound source; its stop stops the source.
class TASoundSourcePanner : public TAPropertyModifier {
public:
    TASoundSourcePanner(TASoundSource* target, int interpolationType, float startValue, float endValue);

protected:
    void setTargetProperty(float value) override;
    void stopTarget() override;

private:
    TASoundSource* typedTarget() const;
};

}  // namespace TesseraAudio
