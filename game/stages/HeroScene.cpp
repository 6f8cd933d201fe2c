/*
 * Runs the hero stage as one timed sequence. init places the hero, and eight monsters high above
 * their places, failing if any picture is missing. onEnter draws one monster at random as the
 * culprit and drops them all into two columns of four rows, where they tremble. At 1.8 s the two
 * bubbles appear; 2 s later the hero transforms. 3 s after the bubbles, the culprit starts the act
 * by leaping onto the hero, who is knocked away 0.1 s later.
 */
#include "game/stages/HeroScene.h"

#include <string>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/Animate.h"
#include "tessera/2d/Animation.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/Hide.h"
#include "tessera/2d/JumpTo.h"
#include "tessera/2d/MoveBy.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/ScaleTo.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kHeroPicture = "hero1.png";
constexpr const char* kFirstBubblePicture = "hero_f0.png";
constexpr const char* kSecondBubblePicture = "hero_f1.png";

const tessera::Vec2 kHeroOffset(0.0f, 100.0f);
constexpr int kHeroZ = 1;

// Monster i (tag i + 1) stands in the left column for i < 4, facing right,
// else in the right column, facing left; row k = i mod 4 from the front.
struct Monster {
    const char* picture;
    float xOffset;
    // This is the drawing order: 4 for the front row down to 1 for the back, so nearer monsters
    // cover farther ones.
    int z;
    // This is the number of seconds after entry before this monster falls; the drops interleave
    // columns and rows, and the last lands at 1.4 + 0.2 = 1.6 s.
    float dropDelay;
};
// The right column mirrors the left column's staggered offsets.
constexpr Monster kMonsters[] = {
    {"kaijin_right.png", -110.0f, 4, 0.4f}, {"kaijin_right.png", -260.0f, 3, 0.8f},
    {"kaijin_right.png", -140.0f, 2, 1.2f}, {"kaijin_right.png", -290.0f, 1, 0.0f},
    {"kaijin_left.png", 110.0f, 4, 0.6f},   {"kaijin_left.png", 260.0f, 3, 1.0f},
    {"kaijin_left.png", 140.0f, 2, 1.4f},   {"kaijin_left.png", 290.0f, 1, 0.2f},
};
// This must equal the table's length: the culprit index is taken modulo it, and tags run from 1 to
// it.
constexpr int kMonsterCount = 8;
constexpr int kRows = 4;
// Row k stands at 0.1 h + 60 (k + 1), in double precision.
constexpr double kFrontShare = 0.1;
constexpr double kRowStep = 60.0;
constexpr float kDropHeight = 700.0f;
constexpr float kDropSeconds = 0.2f;
// Each tremble moves 3 right, then 3 back, taking 0.1 s a cycle, so the monster never drifts.
constexpr float kTrembleStep = 3.0f;
constexpr float kTrembleSeconds = 0.05f;

constexpr float kBubblesAfter = 1.8f;
const tessera::Vec2 kFirstBubbleOffset(-240.0f, 240.0f);
const tessera::Vec2 kSecondBubbleOffset(240.0f, 240.0f);
// The first bubble pops at once, 1.8 s after entry, and the second at 3.8 s. Each grows to 1.2 in
// 0.1 s, settles to 1 in 0.1 s, stays for 1 s, and is then hidden, not removed.
constexpr float kSecondBubbleDelay = 2.0f;
constexpr float kBubblePopSeconds = 0.1f;
constexpr float kBubbleOvershoot = 1.2f;
constexpr float kBubbleShownSeconds = 1.0f;

// Counted from the bubbles: the transformation, then the attack.
constexpr float kTransformAfter = 2.0f;
// The transformation plays frames hero1.png to hero8.png at 0.2 s each, 1.6 s in all. It starts at
// 3.8 s, so it is still playing when the attack begins at 4.8 s.
constexpr int kTransformFrames = 8;
constexpr float kTransformFrameSeconds = 0.2f;
constexpr float kAttackAfter = 3.0f;
constexpr float kAttackSeconds = 0.2f;
constexpr float kAttackHeight = 100.0f;
// The knock comes 0.1 s into the 0.2 s jump, while the culprit is still in the air.
constexpr float kHeroHitAfter = 0.1f;

void tremble(tessera::Node* node) {
    node->runAction(tessera::RepeatForever::create(tessera::Sequence::create(
        tessera::MoveBy::create(kTrembleSeconds, tessera::Vec2(kTrembleStep, 0.0f)),
        tessera::MoveBy::create(kTrembleSeconds, tessera::Vec2(-kTrembleStep, 0.0f)))));
}

// For example, with a window 640 high, index 5 is row 1 and stands 260 right of the middle at 64 +
// 120 = 184.
tessera::Vec2 monsterPlace(const tessera::Size& window, int index) {
    const int row = index % kRows;
    return tessera::Vec2(window.width / 2 + kMonsters[index].xOffset,
                         static_cast<float>(kFrontShare * window.height + kRowStep * (row + 1)));
}

}  // namespace

HeroScene* HeroScene::create() {
    auto* layer = new HeroScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* HeroScene::createScene() {
    return sceneHolding(create());
}

bool HeroScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageHero;
    if (!addHero() || !addMonsters()) {
        tessera::log("HeroScene: the stage's pictures are missing");
        return false;
    }
    return true;
}

bool HeroScene::addHero() {
    _hero = Chara::create(kHeroPicture);
    if (_hero == nullptr) {
        return false;
    }
    _hero->setPosition(_winSize.width / 2 + kHeroOffset.x, _winSize.height / 2 + kHeroOffset.y);
    addChild(_hero, kHeroZ);
    return true;
}

// The monsters wait high above their places until the stage enters, when the
// culprit is drawn among them; made with the stage, so that a missing
// picture passes the stage over.
bool HeroScene::addMonsters() {
    for (int index = 0; index < kMonsterCount; ++index) {
        Chara* monster = Chara::create(kMonsters[index].picture);
        if (monster == nullptr) {
            return false;
        }
        const tessera::Vec2 place = monsterPlace(_winSize, index);
        monster->setPosition(place.x, place.y + kDropHeight);
        // Tags start at 1, so tag 0 belongs to no monster.
        monster->setTag(index + 1);
        addChild(monster, kMonsters[index].z);
    }
    return true;
}

Chara* HeroScene::getMonster(int tag) const {
    return dynamic_cast<Chara*>(getChildByTag(tag));
}

void HeroScene::onEnter() {
    AbstractScene::onEnter();
    dropMonsters();
    runAction(tessera::Sequence::create(tessera::DelayTime::create(kBubblesAfter),
                                        tessera::CallFunc::create([this] { showFukidashi(); })));
}

void HeroScene::dropMonsters() {
    reseedRandomWithCurrentTime();
    // After reseeding from the clock, the index runs from 0 to 7; only the monster at that index
    // is marked, so exactly one is the culprit.
    const int culpritIndex = randomNumber() % kMonsterCount;
    for (int index = 0; index < kMonsterCount; ++index) {
        Chara* monster = getMonster(index + 1);
        monster->setCulprit(index == culpritIndex);
        monster->runAction(
            tessera::Sequence::create(tessera::DelayTime::create(kMonsters[index].dropDelay),
                                      tessera::MoveTo::create(kDropSeconds, monsterPlace(_winSize, index)),
                                      tessera::CallFunc::create([monster] { tremble(monster); })));
    }
}

void HeroScene::showFukidashi() {
    const tessera::Vec2 middle(_winSize.width / 2, _winSize.height / 2);
    showBubble(kFirstBubblePicture, middle + kFirstBubbleOffset, 0.0f);
    showBubble(kSecondBubblePicture, middle + kSecondBubbleOffset, kSecondBubbleDelay);
    runAction(tessera::Sequence::create(tessera::DelayTime::create(kTransformAfter),
                                        tessera::CallFunc::create([this] { transformHero(); })));
    runAction(tessera::Sequence::create(tessera::DelayTime::create(kAttackAfter),
                                        tessera::CallFunc::create([this] { didShowFukidashi(); })));
}

void HeroScene::showBubble(const char* picture, const tessera::Vec2& place, float delay) {
    tessera::Sprite* bubble = addPicture(picture, place, 0);
    if (bubble == nullptr) {
        return;
    }
    bubble->setScale(0.0f);
    tessera::FiniteTimeAction* pop =
        tessera::Sequence::create(tessera::ScaleTo::create(kBubblePopSeconds, kBubbleOvershoot),
                                  tessera::ScaleTo::create(kBubblePopSeconds, 1.0f),
                                  tessera::DelayTime::create(kBubbleShownSeconds), tessera::Hide::create());
    bubble->runAction(delay > 0.0f ? tessera::Sequence::create(tessera::DelayTime::create(delay), pop) : pop);
}

void HeroScene::transformHero() {
    tessera::Animation* transformation = tessera::Animation::create();
    for (int frame = 1; frame <= kTransformFrames; ++frame) {
        transformation->addSpriteFrameWithFile("hero" + std::to_string(frame) + ".png");
    }
    transformation->setDelayPerUnit(kTransformFrameSeconds);
    _hero->getSprite()->runAction(tessera::Animate::create(transformation));
}

void HeroScene::didShowFukidashi() {
    Chara* attacker = nullptr;
    // This searches tags 1 to 8 for the culprit; if none is found, the act never starts and
    // nothing jumps.
    for (Chara* monster : charasTagged(1, kMonsterCount)) {
        if (monster->isCulprit()) {
            attacker = monster;
            break;
        }
    }
    if (attacker == nullptr) {
        return;
    }
    startAct();
    // This stops the tremble so it cannot fight the jump, which aims at the hero's node position
    // as it is now.
    attacker->stopAllActions();
    attacker->runAction(tessera::JumpTo::create(kAttackSeconds, _hero->getPosition(), kAttackHeight, 1));
    runAction(tessera::Sequence::create(tessera::DelayTime::create(kHeroHitAfter),
                                        tessera::CallFunc::create([this] { knockHeroAway(); })));
}

// The hero's knock counts towards the course's knocks like any other.
void HeroScene::knockHeroAway() {
    AppDelegate::playEffect("b");
    _hero->buttobi();
}

bool HeroScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // Tag 0 is nobody; the walk starts there all the same.
    touchFirstHit(touch, event, charasTagged(0, kMonsterCount), OnHit::KeepActions);
    return true;
}
