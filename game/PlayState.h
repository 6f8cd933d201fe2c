#pragma once

#include <array>
#include <cstdint>

// The stages; each value names one stage scene and one title card. 1235
// belongs to no course.
enum kStage : int32_t {
    kStageBus = 1227,
    kStageSoccer = 1228,
    kStageTheatre = 1229,
    kStageReview = 1230,
    kStageRPG = 1231,
    kStageKindaichi = 1232,
    kStageHero = 1233,
    kStageGattai = 1234,
    kStageGate = 1236,
    kStageToilet = 1237,
    kStageGarbage = 1238,
    kStageJikochu = 1239,
    kStageTissue = 1240,
    kStageWakamono = 1241,
    kStageHina = 1242,
};

// The course: 0, 1 or 2; any other value plays as course 2.
using Level = int32_t;

constexpr int kStagesPerCourse = 5;

// A course's stages in playing order.
using CourseStages = std::array<kStage, kStagesPerCourse>;

// The course being played, kept by the application delegate for the whole
// process.
struct PlayState {
    // Written by the level buttons.
    Level level = 0;
    // 0 to 6, written when the course ends.
    int32_t grade = 0;
    // The server asks for an update; the title shows its dialog once and clears it.
    bool updateRequired = false;
    // The server allows the title's promotion buttons.
    bool promoEnabled = false;
    // The current course's stages in playing order.
    CourseStages stages = {};
    // Points so far, 0 to 125.
    int32_t score = 0;
    // The next stage to start; kStagesPerCourse once the course is over.
    int32_t stageIndex = 0;
    // Characters knocked away during the course, culprits included.
    int32_t knockCount = 0;
};
