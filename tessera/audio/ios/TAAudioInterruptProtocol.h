#pragma once

#include "tessera/foundation/Ref.h"

namespace TesseraAudio {

// Something of the audio engine that can be muted, and turned off, as a
// whole: the engine, a music channel, a sound source, a group of them.
class TAAudioInterruptProtocol : public tessera::Ref {
public:
    virtual bool mute() const = 0;
    virtual void setMute(bool muted) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace TesseraAudio
