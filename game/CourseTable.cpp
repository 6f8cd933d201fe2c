#include "game/CourseTable.h"

#include "game/stages/BusScene.h"

namespace {

// Each stage's scene comes with the stage itself.
tessera::Scene* sceneOfBuiltStage(kStage stage) {
    return stage == kStageBus ? BusScene::createScene() : nullptr;
}

}  // namespace

const CourseStages& CourseTable::stagesOf(Level level) const {
    return level == 0 || level == 1 ? courses[level] : courses[2];
}

const CourseTable& CourseTable::game() {
    static const CourseTable table{
        {
            {{kStageBus, kStageTheatre, kStageGate, kStageHero, kStageHina}},
            {{kStageSoccer, kStageReview, kStageKindaichi, kStageWakamono, kStageJikochu}},
            {{kStageTissue, kStageGarbage, kStageToilet, kStageRPG, kStageGattai}},
        },
        sceneOfBuiltStage,
    };
    return table;
}
