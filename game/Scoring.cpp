#include "game/Scoring.h"

namespace {

struct RankWindow {
    // The window ends before this many seconds' worth of frames.
    double endSeconds;
    Rank rank;
};

constexpr double kFramesPerSecond = 60.0;

constexpr RankWindow kRankWindows[] = {
    {0.3, {0, "s", 25}},
    {0.7, {1, "a", 20}},
    {1.0, {2, "b", 15}},
    {1.6, {3, "c", 10}},
};

constexpr Rank kRankD{4, "d", 0};
constexpr Rank kRankE{5, "e", 0};

// A course with this many knocks is graded 0 whatever its score.
constexpr int kKnockLimit = 20;

}  // namespace

Rank rankForFrames(int frames) {
    if (frames < 0) {
        return kRankE;
    }
    for (const RankWindow& window : kRankWindows) {
        if (frames < window.endSeconds * kFramesPerSecond) {
            return window.rank;
        }
    }
    return kRankD;
}

int gradeFor(int score, int knockCount) {
    if (knockCount >= kKnockLimit) {
        return 0;
    }
    constexpr int kLowestScoreOfGrade[] = {101, 81, 61, 41, 21};
    int grade = 6;
    for (int lowest : kLowestScoreOfGrade) {
        if (score >= lowest) {
            return grade;
        }
        --grade;
    }
    return 1;
}
