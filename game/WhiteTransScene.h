#pragma once

#include <string>

#include "game/AbstractScene.h"
#include "game/PlayState.h"

// The white title card shown before each stage: it starts the stage's music,
// fades the stage's title picture in and out, and after 5 s replaces itself
// with the stage. A tap makes the rest of the card run three times faster.
class WhiteTransScene : private AbstractScene {
public:
    // A card with no picture.
    static WhiteTransScene* create();
    static WhiteTransScene* create(kStage stage);
    // The card of the stage in a new scene; for a stage with no card (1235),
    // the stage itself.
    static tessera::Scene* createScene(kStage stage);

    ~WhiteTransScene() override;

    bool init() override;
    void onEnter() override;
    // Back to normal speed: a card left for the title after a tap never
    // reaches its own reset.
    void onExit() override;
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    const std::string& getCardImageName() const { return _cardImageName; }

private:
    WhiteTransScene() = default;

    void startStageMusic();

    std::string _cardImageName;
    tessera::Sprite* _cardSprite = nullptr;
    // Named in the event log.
    kStage _cardStage{};
};
