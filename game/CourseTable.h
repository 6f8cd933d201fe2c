#pragma once

#include "game/PlayState.h"

namespace tessera {
class Scene;
}

// The three courses' stages in playing order, and the scene of each stage.
struct CourseTable {
    using StageSceneFactory = tessera::Scene* (*)(kStage stage);
    using StageSceneCheck = bool (*)(kStage stage);

    CourseStages courses[3];
    // Answers null for a stage that has no scene, or whose scene cannot be
    // made; a course passes over such a stage.
    StageSceneFactory createStageScene;
    // Whether the stage has a scene at all. Where the table says, a stage
    // without one is a programming error, and no course starts; else a
    // course passes over it.
    StageSceneCheck hasStageScene = nullptr;

    // Course 2 for any level other than 0 and 1.
    const CourseStages& stagesOf(Level level) const;
    // False, logged, when a stage of the courses has no scene.
    bool canStartCourses() const;

    // The game's own courses.
    static const CourseTable& game();
};
