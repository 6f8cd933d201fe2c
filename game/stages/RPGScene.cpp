/*
 * Shows a field map on which the hero walks to the middle; at 4 s the map pulses three times and
 * fades, and 1.5 s after that the battle appears. The battle has four monsters and the demon lord,
 * who is the culprit. The flow runs through timers: onEnter schedules showBattle, and showBattle
 * schedules startBattle. The hero is a child of _fieldMap, tagged 100, while the foes are children
 * of the scene, tagged 1 to 5, which getFoe and touch testing depend on. The time limit runs from
 * entry, so it covers the walk and the encounter as well.
 */
#include "game/stages/RPGScene.h"

#include <iterator>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "tessera/2d/Animate.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/Repeat.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/ScaleTo.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Spawn.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kFieldMapPicture = "bg_rpg.png";
constexpr const char* kHeroPicture = "hero01.png";
constexpr const char* kHeroStepPicture = "hero02.png";
constexpr const char* kBattleFramePicture = "battleLayer01.png";
constexpr const char* kBattleFrameBlinkPicture = "battleLayer02.png";
constexpr const char* kWingedPicture = "hanezako.png";
constexpr const char* kSlimePicture = "zako.png";
constexpr const char* kBeanPicture = "mame.png";
constexpr const char* kDemonLordPicture = "mao.png";
constexpr const char* kEncounterEffect = "encount";
constexpr const char* kBattleMusic = "rpg.mp3";

// The map is drawn over the battle, which shows once the map has faded.
constexpr int kFieldMapZ = 198;
constexpr int kFieldMapTag = 10;
constexpr int kHeroTag = 100;

// The hero walks 0.5 s a step from the right of the screen to its middle in
// 4 s; on the narrow screen the map hangs 88 over its left edge.
constexpr float kNarrowScreenMapOverhang = 88.0f;
constexpr float kHeroStartFromRight = 100.0f;
constexpr float kHeroStepSeconds = 0.5f;
constexpr unsigned int kHeroStepLoops = 10;
constexpr float kWalkSeconds = 4.0f;

// The encounter: the map pulses three times and fades, and the battle
// follows 1.5 s after it began.
constexpr float kBattleDelaySeconds = 1.5f;
constexpr float kPulseSeconds = 0.15f;
constexpr float kPulseBigScale = 3.0f;
constexpr float kPulseSmallScale = 0.8f;
constexpr unsigned int kPulses = 3;
constexpr float kFadeSeconds = 0.5f;

const tessera::Vec2 kBattleFrameOffset(0.0f, 60.0f);
constexpr float kBattleFrameBlinkSeconds = 0.5f;

constexpr int kDemonLordTag = 5;

struct Foe {
    const char* image;
    tessera::Vec2 offset;
};

// The monsters, tagged 1 to 4 in this order, from the middle of the screen.
const Foe kMonsters[] = {
    {kWingedPicture, tessera::Vec2(250.0f, 100.0f)},
    {kSlimePicture, tessera::Vec2(-230.0f, 50.0f)},
    {kBeanPicture, tessera::Vec2(-160.0f, 20.0f)},
    {kBeanPicture, tessera::Vec2(-80.0f, 20.0f)},
};
const tessera::Vec2 kDemonLordOffset(80.0f, 130.0f);

}  // namespace

RPGScene* RPGScene::create() {
    auto* layer = new RPGScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* RPGScene::createScene() {
    return sceneHolding(create());
}

bool RPGScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageRPG;
    // A black layer under everything, so areas the battle does not cover stay black once the map
    // has faded.
    addChild(tessera::LayerColor::create(tessera::Color4B(0, 0, 0, 255), _winSize.width, _winSize.height));
    // Made directly, not through addPicture, because the pointer is kept and the hero is added to
    // the map itself.
    _fieldMap = tessera::Sprite::create(kFieldMapPicture);
    // The hero and the battle come later; their pictures are checked here.
    if (_fieldMap == nullptr ||
        !picturesLoad({kHeroPicture, kHeroStepPicture, kBattleFramePicture, kBattleFrameBlinkPicture,
                       kWingedPicture, kSlimePicture, kBeanPicture, kDemonLordPicture})) {
        tessera::log("RPGScene: the stage's pictures are missing");
        return false;
    }
    _fieldMap->setPosition(_winSize.width / 2, _winSize.height / 2);
    addChild(_fieldMap, kFieldMapZ, kFieldMapTag);
    return true;
}

void RPGScene::onEnter() {
    AbstractScene::onEnter();
    walkHero();
    // Fires when the 4 s walk ends.
    scheduleOnce(TE_SCHEDULE_SELECTOR(RPGScene::showBattle), kWalkSeconds);
    startTimeLimit(kTimeLimitSeconds);
}

// In the map's own space, which the narrow screen shows shifted.
void RPGScene::walkHero() {
    tessera::Sprite* hero = tessera::Sprite::create(kHeroPicture);
    if (hero == nullptr) {
        return;
    }
    // The hero uses the map's coordinates. With w = 960 and an overhang o, he walks from x = 860 +
    // o to 480 + o.
    const float overhang = narrowScreenOffset(kNarrowScreenMapOverhang);
    hero->setPosition(_winSize.width - kHeroStartFromRight + overhang, _winSize.height / 2);
    _fieldMap->addChild(hero, 0, kHeroTag);
    // Spawn runs the step animation and the move together.
    hero->runAction(tessera::Spawn::create(
        animationOf({kHeroPicture, kHeroStepPicture}, kHeroStepSeconds, kHeroStepLoops),
        tessera::MoveTo::create(kWalkSeconds,
                                tessera::Vec2(_winSize.width / 2 + overhang, _winSize.height / 2))));
}

tessera::Sprite* RPGScene::getHero() const {
    // Looks on the map, not the scene, because that is where walkHero put the hero.
    return dynamic_cast<tessera::Sprite*>(_fieldMap->getChildByTag(kHeroTag));
}

void RPGScene::showBattle(float) {
    // Scheduled before the map's actions begin. The pulses take 3 x 0.3 = 0.9 s and the fade 0.5
    // s, so the map has faded by 1.4 s and the battle comes at 1.5 s.
    scheduleOnce(TE_SCHEDULE_SELECTOR(RPGScene::startBattle), kBattleDelaySeconds);
    _fieldMap->runAction(tessera::Sequence::create(
        tessera::CallFunc::create([this] { encounter(); }),
        tessera::Repeat::create(
            tessera::Sequence::create(tessera::ScaleTo::create(kPulseSeconds, kPulseBigScale),
                                      tessera::ScaleTo::create(kPulseSeconds, kPulseSmallScale)),
            kPulses),
        tessera::Spawn::create(tessera::FadeOut::create(kFadeSeconds), tessera::CallFunc::create([this] {
                                   // The hero fades over the same 0.5 s as the map.
                                   if (tessera::Sprite* hero = getHero()) {
                                       hero->runAction(tessera::FadeOut::create(kFadeSeconds));
                                   }
                               }))));
}

void RPGScene::encounter() {
    if (tessera::Sprite* hero = getHero()) {
        // Ends the step animation and any move still running, so the hero stands still during the
        // pulses.
        hero->stopAllActions();
    }
    AppDelegate::playEffect(kEncounterEffect);
}

void RPGScene::startBattle(float) {
    tessera::Sprite* battleFrame = tessera::Sprite::create(kBattleFramePicture);
    for (int index = 0; index < static_cast<int>(std::size(kMonsters)); ++index) {
        // Tags 1 to 4 follow the order of kMonsters. A picture that fails to load is skipped,
        // which leaves a gap in the tags.
        if (Chara* monster = makeFoe(kMonsters[index].image, index + 1, kMonsters[index].offset, false)) {
            addChild(monster);
        }
    }
    // The only foe made with the culprit flag, tagged 5.
    Chara* demonLord = makeFoe(kDemonLordPicture, kDemonLordTag, kDemonLordOffset, true);
    startFrameCounter();
    if (demonLord != nullptr) {
        addChild(demonLord);
    }
    // Over the battle's characters, with their windows around them.
    if (battleFrame != nullptr) {
        battleFrame->setPosition(tessera::Vec2(_winSize.width / 2, _winSize.height / 2) + kBattleFrameOffset);
        // Added after the foes at the same default z, so the frame draws over them.
        addChild(battleFrame);
        // Switches between the two frame pictures every 0.5 s, with no end.
        battleFrame->runAction(tessera::RepeatForever::create(
            animationOf({kBattleFrameBlinkPicture, kBattleFramePicture}, kBattleFrameBlinkSeconds)));
    }
    AppDelegate::playBgm(kBattleMusic, true);
}

Chara* RPGScene::makeFoe(const char* image, int tag, const tessera::Vec2& offset, bool culprit) {
    Chara* foe = Chara::create(image, culprit);
    if (foe != nullptr) {
        // The winged monster, for example, stands at (w/2 + 250, h/2 + 100).
        foe->setSpritePosition(tessera::Vec2(_winSize.width / 2, _winSize.height / 2) + offset);
        foe->setTag(tag);
    }
    return foe;
}

Chara* RPGScene::getFoe(int tag) const {
    // The range check keeps other tagged children, such as the map at 10, from ever being
    // returned.
    return tag >= 1 && tag <= kDemonLordTag ? dynamic_cast<Chara*>(getChildByTag(tag)) : nullptr;
}

bool RPGScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // Tests the four monsters and the demon lord, tags 1 to 5. The touch is always claimed.
    touchFirstHit(touch, event, charasTagged(1, kDemonLordTag), OnHit::KeepActions);
    return true;
}
