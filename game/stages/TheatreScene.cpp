/*
 * Runs the cinema stage: a flickering film above a back row of ten spectators, who are the
 * touchable characters, and a near row of eleven plain pictures drawn over them. init first picks
 * the culprit and a first whisperer, since addSpectators marks the culprit as it creates him, then
 * builds the film and the rows and arms three timers. Every 3 s changeMovieFrame swaps the film
 * picture; kosokoso puts a blinking sign over the current whisperer at a fixed interval of 3 to 5
 * s and picks the next; ringPhone fires once, after its own 3 to 5 s, and starts the act. The ring
 * sound is preloaded in init and unloaded by the destructor.
 */
#include "game/stages/TheatreScene.h"

#include <string>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/Blink.h"
#include "tessera/2d/CallFuncN.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kBackgroundPicture = "theatreStageBack.png";
constexpr const char* kFirstFilmPicture = "mov01.png";
constexpr const char* kSpectatorPicture = "audience.png";
constexpr const char* kNearSpectatorPicture = "audience_r.png";
constexpr const char* kWhisperPicture = "kosokoso.png";
constexpr const char* kRingPicture = "soundSign.png";
// A sound effect name, not a picture: preloaded in init, played by ringPhone and unloaded by the
// destructor.
constexpr const char* kRingEffect = "phone";

constexpr int kBackgroundZ = 1;
constexpr int kFilmSteadyZ = 2;
constexpr int kFilmBlinkingZ = 3;
// Spectator i is drawn at 4 + i, near spectator j at 15 + j: each over the
// one to its left, the near row over the back row.
constexpr int kFirstSpectatorZ = 4;
constexpr int kFirstNearSpectatorZ = 15;

// The film hangs from the top of the screen, right of the middle; one copy
// blinks over a dimmed steady one, which makes it flicker.
constexpr float kFilmShift = 50.0f;
constexpr int kFilmSteadyOpacity = 178;
// Three blinks in each 0.2 s, repeated for as long as the stage lasts.
constexpr float kFilmBlinkSeconds = 0.2f;
constexpr int kFilmBlinks = 3;
// The film pictures carry the numbers 1 to 4 in their names; changeMovieFrame builds the name from
// this count.
constexpr int kFilmPictures = 4;
constexpr float kFilmChangeSeconds = 3.0f;

// The rows slope down to the right. The x of spectator i is
// (w/2 - 400) + 1.7 i width - 50 i - 10 (a further 150 to the left for the
// near row), in double precision.
constexpr int kSpectators = 10;
constexpr int kNearSpectators = 11;
constexpr double kRowLeftOfMiddle = 400.0;
constexpr double kRowWidthsApart = 1.7;
constexpr double kRowOverlap = 50.0;
constexpr double kRowShift = 10.0;
constexpr double kNearRowShift = 150.0;
constexpr float kBackRowY = 300.0f;
constexpr float kNearRowY = 200.0f;
constexpr float kRowDrop = 14.0f;

// The signs over a spectator's head, in its picture's own space.
const tessera::Vec2 kSignPlace(70.0f, 180.0f);
constexpr int kSignTag = 100;
constexpr float kWhisperSeconds = 3.8f;
constexpr int kWhisperBlinks = 6;
constexpr float kRingSignScale = 0.5f;
constexpr float kRingBlinkSeconds = 1.9f;
constexpr int kRingBlinks = 3;

// The whispers come every 3, 4 or 5 s, and the phone rings after as long.
constexpr int kShortestWaitSeconds = 3;
constexpr int kWaitChoices = 3;

// With a picture 100 wide, spectator 2 stands at w/2 - 400 + 340 - 100 - 10 = w/2 - 170, and near
// spectator 2, shifted 160, at w/2 - 320.
float rowX(const tessera::Size& window, double pictureWidth, int index, double shift) {
    return static_cast<float>(window.width / 2.0 - kRowLeftOfMiddle +
                              kRowWidthsApart * (index * pictureWidth) - kRowOverlap * index - shift);
}

float randomWaitSeconds() {
    // A draw of 7 gives 7 % 3 + 3 = 4 s.
    return static_cast<float>(randomNumber() % kWaitChoices + kShortestWaitSeconds);
}

// Another spectator than `other`.
int32_t spectatorOtherThan(int32_t other) {
    int32_t drawn = 0;
    // Draws again until the result differs from other; each draw has nine chances in ten of doing
    // so.
    do {
        drawn = randomNumber() % kSpectators;
    } while (drawn == other);
    return drawn;
}

}  // namespace

TheatreScene* TheatreScene::create() {
    auto* layer = new TheatreScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* TheatreScene::createScene() {
    return sceneHolding(create());
}

TheatreScene::~TheatreScene() {
    AppDelegate::unloadEffect(kRingEffect);
}

bool TheatreScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageTheatre;
    reseedRandomWithCurrentTime();
    AppDelegate::preloadEffect(kRingEffect);
    _ringing = false;
    // Must come before addSpectators, which reads _culpritIndex to mark the culprit among the ten.
    chooseCulpritAndWhisperer();
    if (!addFilm() || !addSpectators() || !addNearRow()) {
        tessera::log("TheatreScene: the stage's pictures are missing");
        return false;
    }
    // Armed only once every picture is in place, since the timers reach the film and the
    // spectators.
    startTimers();
    return true;
}

bool TheatreScene::addFilm() {
    if (addPicture(kBackgroundPicture, tessera::Vec2(_winSize.width / 2, _winSize.height / 2),
                   kBackgroundZ) == nullptr) {
        return false;
    }
    _filmSteady = tessera::Sprite::create(kFirstFilmPicture);
    _filmBlinking = tessera::Sprite::create(kFirstFilmPicture);
    if (_filmSteady == nullptr || _filmBlinking == nullptr) {
        return false;
    }
    // This y puts the film's top edge at the top of the screen.
    const tessera::Vec2 place(_winSize.width / 2 + kFilmShift,
                              _winSize.height - _filmBlinking->getContentSize().height / 2);
    _filmSteady->setPosition(place);
    _filmSteady->setOpacity(kFilmSteadyOpacity);
    addChild(_filmSteady, kFilmSteadyZ);
    _filmBlinking->setPosition(place);
    addChild(_filmBlinking, kFilmBlinkingZ);
    _filmBlinking->runAction(
        tessera::RepeatForever::create(tessera::Blink::create(kFilmBlinkSeconds, kFilmBlinks)));
    return true;
}

void TheatreScene::chooseCulpritAndWhisperer() {
    _culpritIndex = randomNumber() % kSpectators;
    // So the first whisperer is never the culprit.
    _whispererIndex = spectatorOtherThan(_culpritIndex);
}

bool TheatreScene::addSpectators() {
    for (int index = 0; index < kSpectators; ++index) {
        Chara* spectator = Chara::create(kSpectatorPicture, index == _culpritIndex);
        if (spectator == nullptr) {
            return false;
        }
        const double width = spectator->getContentSize().width;
        spectator->setSpritePosition(
            tessera::Vec2(rowX(_winSize, width, index, kRowShift), kBackRowY - kRowDrop * index));
        spectator->setTag(index);
        addChild(spectator, kFirstSpectatorZ + index);
    }
    return true;
}

bool TheatreScene::addNearRow() {
    for (int index = 0; index < kNearSpectators; ++index) {
        tessera::Sprite* spectator = tessera::Sprite::create(kNearSpectatorPicture);
        if (spectator == nullptr) {
            return false;
        }
        const double width = spectator->getContentSize().width;
        spectator->setPosition(rowX(_winSize, width, index, kRowShift + kNearRowShift),
                               kNearRowY - kRowDrop * index);
        addChild(spectator, kFirstNearSpectatorZ + index);
    }
    return true;
}

void TheatreScene::startTimers() {
    const float whisperSeconds = randomWaitSeconds();
    // Both waits are drawn once: the whisper interval then holds for every whisper, and the ring
    // may come before, with or after the first whisper.
    const float ringSeconds = randomWaitSeconds();
    schedule(TE_SCHEDULE_SELECTOR(TheatreScene::changeMovieFrame), kFilmChangeSeconds);
    schedule(TE_SCHEDULE_SELECTOR(TheatreScene::kosokoso), whisperSeconds);
    scheduleOnce(TE_SCHEDULE_SELECTOR(TheatreScene::ringPhone), ringSeconds);
}

void TheatreScene::changeMovieFrame(float) {
    // A draw of 6 gives 6 % 4 + 1 = 3 and "mov03.png"; the same picture may come again. Both
    // copies take it, so they stay matched.
    const std::string picture = "mov0" + std::to_string(randomNumber() % kFilmPictures + 1) + ".png";
    _filmBlinking->setTexture(picture);
    _filmSteady->setTexture(picture);
    // Reseeds with the current time after each change, and the next draws here and in kosokoso
    // start from that seed.
    reseedRandomWithCurrentTime();
}

void TheatreScene::kosokoso(float) {
    getChildByTag(_whispererIndex)->stopAllActions();
    if (tessera::Sprite* whisper = addSignOver(_whispererIndex, kWhisperPicture)) {
        // The whisper sign blinks six times over 3.8 s and then removes itself, so signs do not
        // pile up over a spectator.
        whisper->runAction(tessera::Sequence::create(
            tessera::Blink::create(kWhisperSeconds, kWhisperBlinks),
            tessera::CallFuncN::create([](tessera::Node* shown) { shown->removeFromParent(); })));
    }
    // From the second whisper on the culprit may whisper too.
    _whispererIndex = spectatorOtherThan(_whispererIndex);
}

void TheatreScene::ringPhone(float) {
    AppDelegate::playEffect(kRingEffect);
    // _ringing lets startAct run only on the first ring, even if ringPhone is called again; the
    // sound and a new sign come every time.
    if (!_ringing) {
        startAct();
        _ringing = true;
    }
    if (tessera::Sprite* sign = addSignOver(_culpritIndex, kRingPicture)) {
        sign->setScale(kRingSignScale);
        // Unlike the whisper, the ring sign blinks forever and stays, marking the culprit.
        sign->runAction(
            tessera::RepeatForever::create(tessera::Blink::create(kRingBlinkSeconds, kRingBlinks)));
    }
}

tessera::Sprite* TheatreScene::addSignOver(int spectator, const char* picture) {
    // dynamic_cast yields null when no child has that tag or it is not a Chara; then no sign is
    // added and null is returned.
    auto* chara = dynamic_cast<Chara*>(getChildByTag(spectator));
    tessera::Sprite* sign = tessera::Sprite::create(picture);
    if (chara == nullptr || sign == nullptr) {
        return nullptr;
    }
    sign->setPosition(kSignPlace);
    sign->setTag(kSignTag);
    // Added hidden; both callers run a Blink on it straight away.
    sign->setVisible(false);
    chara->getSprite()->addChild(sign);
    return sign;
}

bool TheatreScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // Tags 0 to 9 are the back row, each spectator's tag being its index.
    touchFirstHit(touch, event, charasTagged(0, kSpectators - 1), OnHit::KeepActions);
    return true;
}
