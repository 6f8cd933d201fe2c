#include "game/CourseTable.h"

#include "game/stages/BusScene.h"
#include "game/stages/GarbageScene.h"
#include "game/stages/GateScene.h"
#include "game/stages/GattaiScene.h"
#include "game/stages/HeroScene.h"
#include "game/stages/HinaScene.h"
#include "game/stages/RPGScene.h"
#include "game/stages/TheatreScene.h"
#include "game/stages/TissueScene.h"
#include "game/stages/ToiletScene.h"
#include "tessera/foundation/Log.h"

namespace {

struct StageScene {
    kStage stage;
    // Null for a stage not built yet.
    tessera::Scene* (*createScene)();
};

// Set once every stage has its scene: a stage without one is a programming
// error then, and the game's courses refuse to start.
constexpr bool kEveryStageBuilt = false;

// Every stage and the factory of its scene.
constexpr StageScene kStageScenes[] = {
    {kStageBus, &BusScene::createScene},
    {kStageSoccer, nullptr},
    {kStageTheatre, &TheatreScene::createScene},
    {kStageReview, nullptr},
    {kStageRPG, &RPGScene::createScene},
    {kStageKindaichi, nullptr},
    {kStageHero, &HeroScene::createScene},
    {kStageGattai, &GattaiScene::createScene},
    {kStageGate, &GateScene::createScene},
    {kStageToilet, &ToiletScene::createScene},
    {kStageGarbage, &GarbageScene::createScene},
    {kStageJikochu, nullptr},
    {kStageTissue, &TissueScene::createScene},
    {kStageWakamono, nullptr},
    {kStageHina, &HinaScene::createScene},
};

bool stageHasScene(kStage stage) {
    for (const StageScene& entry : kStageScenes) {
        if (entry.stage == stage) {
            return entry.createScene != nullptr;
        }
    }
    return false;
}

tessera::Scene* sceneOfStage(kStage stage) {
    for (const StageScene& entry : kStageScenes) {
        if (entry.stage == stage && entry.createScene != nullptr) {
            return entry.createScene();
        }
    }
    return nullptr;
}

}  // namespace

const CourseStages& CourseTable::stagesOf(Level level) const {
    return level == 0 || level == 1 ? courses[level] : courses[2];
}

bool CourseTable::canStartCourses() const {
    if (hasStageScene == nullptr) {
        return true;
    }
    for (const CourseStages& course : courses) {
        for (kStage stage : course) {
            if (!hasStageScene(stage)) {
                tessera::log("CourseTable: stage %d has no scene; no course starts", static_cast<int>(stage));
                return false;
            }
        }
    }
    return true;
}

const CourseTable& CourseTable::game() {
    static const CourseTable table{
        {
            {{kStageBus, kStageTheatre, kStageGate, kStageHero, kStageHina}},
            {{kStageSoccer, kStageReview, kStageKindaichi, kStageWakamono, kStageJikochu}},
            {{kStageTissue, kStageGarbage, kStageToilet, kStageRPG, kStageGattai}},
        },
        sceneOfStage,
        kEveryStageBuilt ? stageHasScene : nullptr,
    };
    return table;
}
