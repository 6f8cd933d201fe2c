#pragma once

#include <cstdint>

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
class Sprite;
}  // namespace tessera

// The second stage of the first course: a film flickers over two rows of
// spectators in a cinema; now and then one of them whispers, and a few
// seconds in the phone of one of them rings and goes on signalling. The
// player must touch the spectator whose phone rang.
class TheatreScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static TheatreScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    ~TheatreScene() override;

    // Builds the cinema and starts its timers, which run once the stage enters.
    bool init() override;
    // Tests the spectators of the back row from the left; the near row is
    // never hit.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // Shows another picture of the film.
    void changeMovieFrame(float dt);
    // A spectator whispers for a while.
    void kosokoso(float dt);
    // The bad act: the culprit's phone rings.
    void ringPhone(float dt);

private:
    TheatreScene() = default;

    bool addFilm();
    bool addSpectators();
    bool addNearRow();
    void chooseCulpritAndWhisperer();
    void startTimers();
    // A sign over the spectator's head, on its picture, so that it goes where
    // the picture goes.
    tessera::Sprite* addSignOver(int spectator, const char* picture);

    tessera::Sprite* _filmBlinking = nullptr;
    tessera::Sprite* _filmSteady = nullptr;
    int32_t _culpritIndex = 0;
    int32_t _whispererIndex = 0;
    bool _ringing = false;
};
