/*
 * Builds the white card shown before a stage. create(kStage) finds the stage's picture in kCards
 * and runs a 5 s sequence on it: a 2 s fade-in, a 0.5 s hold, a 2 s fade-out and a 0.5 s wait,
 * then a move on to the next stage. onEnter logs the card and chooses music by the picture's name
 * in kCardMusic. A tap raises the director's scheduler time scale, which is shared by all scenes.
 * For that reason the final callback and onExit both set it back to 1.
 */
#include "game/WhiteTransScene.h"

#include <cstring>

#include "game/AppDelegate.h"
#include "host/log/EventLog.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/FadeIn.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/audio/ios/SimpleAudioEngine.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Scheduler.h"

namespace {

struct Card {
    kStage stage;
    const char* image;
};

// Stages missing from this table get no card; createScene sends them straight to the next stage.
constexpr Card kCards[] = {
    {kStageBus, "kStageBus.png"},         {kStageSoccer, "kStageSoccer.png"},
    {kStageTheatre, "kStageTheatre.png"}, {kStageReview, "kStageReview.png"},
    {kStageRPG, "kStageRPG.png"},         {kStageKindaichi, "kStageKindaichi.png"},
    {kStageHero, "kStageHero.png"},       {kStageGattai, "kStageGattai.png"},
    {kStageGate, "kStageGate.png"},       {kStageToilet, "kStageToilet.png"},
    {kStageGarbage, "kStageGarbage.png"}, {kStageJikochu, "kStageJikochu.png"},
    {kStageTissue, "kStageTissue.png"},   {kStageWakamono, "kStageWakamono.png"},
    {kStageHina, "kStageHina.png"},
};

struct CardMusic {
    const char* cardImage;
    // Null: the card plays no music.
    const char* file;
    bool loop;
};

// Entries are matched by picture name and the first match wins. The RPG entry has a null file, so
// that card stays silent once the earlier music is stopped.
constexpr CardMusic kCardMusic[] = {
    {"kStageHero.png", "hero.mp3", true},      {"kStageGattai.png", "hero.mp3", true},
    {"kStageSoccer.png", "soccer.mp3", false}, {"kStageTheatre.png", "film.mp3", false},
    {"kStageRPG.png", nullptr, false},
};
// Returned for any picture not listed above, including a card created without one.
constexpr CardMusic kOtherCardsMusic{"", "town.mp3", false};

const char* cardImageOf(kStage stage) {
    for (const Card& card : kCards) {
        if (card.stage == stage) {
            return card.image;
        }
    }
    return nullptr;
}

const CardMusic& musicOf(const std::string& cardImage) {
    for (const CardMusic& music : kCardMusic) {
        if (cardImage == music.cardImage) {
            return music;
        }
    }
    return kOtherCardsMusic;
}

// The picture's centre sits at 60% of the screen height, e.g. y = 576 on a screen 960 high.
constexpr double kCardPictureHeightShare = 0.6;
// A tap 1 s into the card leaves 4 s of the sequence, which then pass in about 1.33 s; repeated
// taps set the same scale, so they do not stack.
constexpr float kTappedTimeScale = 3.0f;

}  // namespace

WhiteTransScene::~WhiteTransScene() = default;

WhiteTransScene* WhiteTransScene::create() {
    auto* card = new WhiteTransScene();
    if (!card->init()) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

WhiteTransScene* WhiteTransScene::create(kStage stage) {
    WhiteTransScene* card = create();
    if (card == nullptr) {
        return nullptr;
    }
    // The stage is kept even when it has no picture, so the event log can still name it.
    card->_cardStage = stage;
    const char* image = cardImageOf(stage);
    if (image != nullptr) {
        card->_cardImageName = image;
        card->_cardSprite = tessera::Sprite::create(image);
    }
    // Without its picture the card still keeps its time and moves on.
    tessera::Node* picture = card->_cardSprite;
    if (picture == nullptr) {
        picture = tessera::Node::create();
    }
    const tessera::Size& size = card->_winSize;
    picture->setPosition(size.width / 2, static_cast<float>(size.height * kCardPictureHeightShare));
    picture->setOpacity(0);
    card->addChild(picture);
    picture->runAction(tessera::Sequence::create(
        tessera::FadeIn::create(2.0f), tessera::DelayTime::create(0.5f), tessera::FadeOut::create(2.0f),
        tessera::DelayTime::create(0.5f), tessera::CallFunc::create([card] {
            tessera::Director* director = tessera::Director::getInstance();
            // Reset before the stage replaces the card, so the stage does not start at tap speed.
            director->getScheduler()->setTimeScale(1.0f);
            // The player may have gone home meanwhile; the title is on its way then.
            if (card->belongsToCurrentSession()) {
                director->replaceScene(card->_appDelegate->nextStageScene());
            }
        })));
    return card;
}

tessera::Scene* WhiteTransScene::createScene(kStage stage) {
    // The check uses the same table as create(kStage), so a scene is made only for a card that has
    // a picture.
    if (cardImageOf(stage) == nullptr) {
        return AppDelegate::getInstance()->nextStageScene();
    }
    return sceneHolding(create(stage));
}

bool WhiteTransScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    addChild(
        tessera::LayerColor::create(tessera::Color4B(255, 255, 255, 255), _winSize.width, _winSize.height),
        0);
    return true;
}

void WhiteTransScene::onEnter() {
    AbstractScene::onEnter();
    host::EventLog::shared().add("card", {{"stage", static_cast<int>(_cardStage)}});
    startStageMusic();
}

void WhiteTransScene::onExit() {
    tessera::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    // Last: the base detaches the card, which may be its end.
    AbstractScene::onExit();
}

void WhiteTransScene::startStageMusic() {
    TesseraAudio::SimpleAudioEngine* engine = TesseraAudio::SimpleAudioEngine::getInstance();
    engine->setBackgroundMusicVolume(1.0f);
    // Stopped before the lookup, so even a card with no music ends whatever played before it.
    engine->stopBackgroundMusic(false);
    const CardMusic& music = musicOf(_cardImageName);
    if (music.file != nullptr) {
        AppDelegate::playBgm(music.file, music.loop);
    }
}

bool WhiteTransScene::onTouchBegan(tessera::Touch*, tessera::Event*) {
    tessera::Director::getInstance()->getScheduler()->setTimeScale(kTappedTimeScale);
    return true;
}
