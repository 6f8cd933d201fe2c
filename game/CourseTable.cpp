/*
 * Maps each stage to its scene factory and defines the game's three fixed courses. game() builds
 * the table once, pairing the course lists with sceneOfStage as the factory. stagesOf picks a
 * course's five stages by level.
 */
#include "game/CourseTable.h"

#include "game/stages/AppReviewScene.h"
#include "game/stages/BusScene.h"
#include "game/stages/GateScene.h"
#include "game/stages/HeroScene.h"
#include "game/stages/HinaScene.h"
#include "game/stages/KindaichiScene.h"
#include "game/stages/SilverScene.h"
#include "game/stages/SoccerScene.h"
#include "game/stages/TheatreScene.h"
#include "game/stages/TrainScene.h"

namespace {

struct StageScene {
    kStage stage;
    // Null for a stage not built yet, which a course passes over.
    tessera::Scene* (*createScene)();
};

// Every stage and the factory of its scene.
constexpr StageScene kStageScenes[] = {
    {kStageBus, &BusScene::createScene},
    {kStageSoccer, &SoccerScene::createScene},
    {kStageTheatre, &TheatreScene::createScene},
    {kStageReview, &AppReviewScene::createScene},
    {kStageRPG, nullptr},
    {kStageKindaichi, &KindaichiScene::createScene},
    {kStageHero, &HeroScene::createScene},
    {kStageGattai, nullptr},
    {kStageGate, &GateScene::createScene},
    {kStageToilet, nullptr},
    {kStageGarbage, nullptr},
    {kStageJikochu, &TrainScene::createScene},
    {kStageTissue, nullptr},
    {kStageWakamono, &SilverScene::createScene},
    {kStageHina, &HinaScene::createScene},
};

// Searches kStageScenes in order. A stage missing from the table, such as 1235, or one whose
// factory is null, yields null.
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
    // Levels 0 and 1 index directly; any other value, for example -1 or 7, falls back to course 2,
    // so the array is never indexed out of range.
    return level == 0 || level == 1 ? courses[level] : courses[2];
}

const CourseTable& CourseTable::game() {
    // A function-local static, built on the first call; hasStageScene is left at its null default.
    static const CourseTable table{
        {
            {{kStageBus, kStageTheatre, kStageGate, kStageHero, kStageHina}},
            {{kStageSoccer, kStageReview, kStageKindaichi, kStageWakamono, kStageJikochu}},
            {{kStageTissue, kStageGarbage, kStageToilet, kStageRPG, kStageGattai}},
        },
        sceneOfStage,
    };
    return table;
}
