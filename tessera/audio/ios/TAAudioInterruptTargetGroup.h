#pragma once

#include "tessera/audio/ios/TAAudioInterruptProtocol.h"
#include "tessera/foundation/RefVector.h"

namespace TesseraAudio {

// Mutes and turns off its members together; a member joins with the
// group's settings. Keeps its members.
class TAAudioInterruptTargetGroup : public TAAudioInterruptProtocol {
public:
    TAAudioInterruptTargetGroup();

    void addAudioInterruptTarget(TAAudioInterruptProtocol* target);
    // That very object.
    void removeAudioInterruptTarget(TAAudioInterruptProtocol* target);

    bool mute() const override { return _mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

private:
    bool _mute = false;
    bool _enabled = true;
    tessera::RefVector<TAAudioInterruptProtocol> _children;
};

}  // namespace TesseraAudio
