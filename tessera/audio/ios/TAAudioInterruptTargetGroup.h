#pragma once

#include <vector>

#include "tessera/audio/ios/TAAudioInterruptProtocol.h"

namespace TesseraAudio {

// Mutes and turns off its members together; a member joins with the
// group's settings. Keeps its members.
class TAAudioInterruptTargetGroup : public TAAudioInterruptProtocol {
public:
    TAAudioInterruptTargetGroup();
    ~TAAudioInterruptTargetGroup() override;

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
    std::vector<TAAudioInterruptProtocol*> _children;
};

}  // namespace TesseraAudio
