#pragma once

#include "game/PlayState.h"

namespace tessera {
class Scene;
}

// The three courses' stages in playing order, and the scene of each stage.
struct CourseTable {
    using StageSceneFactory = tessera::Scene* (*)(kStage stage);

    CourseStages courses[3];
    // Answers null for a stage that has no scene.
    StageSceneFactory createStageScene;

    // Course 2 for any level other than 0 and 1.
    const CourseStages& stagesOf(Level level) const;

    // The game's own courses.
    static const CourseTable& game();
};
