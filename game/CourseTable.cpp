#include "game/CourseTable.h"

#include "game/stages/AppReviewScene.h"
#include "game/stages/BusScene.h"
#include "game/stages/GarbageScene.h"
#include "game/stages/GateScene.h"
#include "game/stages/GattaiScene.h"
#include "game/stages/HeroScene.h"
#include "game/stages/HinaScene.h"
#include "game/stages/KindaichiScene.h"
#include "game/stages/RPGScene.h"
#include "game/stages/SilverScene.h"
#include "game/stages/SoccerScene.h"
#include "game/stages/TheatreScene.h"
#include "game/stages/TissueScene.h"
#include "game/stages/ToiletScene.h"
#include "game/stages/TrainScene.h"
#include "tessera/foundation/Log.h"

namespace {

struct StageScene {
    kStage stage;
    tessera::Scene* (*createScene)();
};

// Every stage and the factory of its scene.
constexpr StageScene kStageScenes[] = {
    {kStageBus, &BusScene::createScene},         {kStageSoccer, &SoccerScene::createScene},
    {kStageTheatre, &TheatreScene::createScene}, {kStageReview, &AppReviewScene::createScene},
    {kStageRPG, &RPGScene::createScene},         {kStageKindaichi, &KindaichiScene::createScene},
    {kStageHero, &HeroScene::createScene},       {kStageGattai, &GattaiScene::createScene},
    {kStageGate, &GateScene::createScene},       {kStageToilet, &ToiletScene::createScene},
    {kStageGarbage, &GarbageScene::createScene}, {kStageJikochu, &TrainScene::createScene},
    {kStageTissue, &TissueScene::createScene},   {kStageWakamono, &SilverScene::createScene},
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
        // Every stage has its scene: a stage without one is a programming
        // error, and no course starts.
        stageHasScene,
    };
    return table;
}
