#pragma once

namespace TesseraAudio {

// A sound that can be played, paused, stopped and rewound; each answers
// whether it worked.
class TAAudioTransportProtocol {
public:
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;

protected:
    ~TAAudioTransportProtocol() = default;
};

}  // namespace TesseraAudio
