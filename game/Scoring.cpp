/*
 * Turns reaction times into ranks and course results into grades. A negative frame count ranks E;
 * otherwise the first window whose end lies past the frame count gives the rank, and later frames
 * rank D.
 */
#include "game/Scoring.h"

namespace {

struct RankWindow {
    // The window ends before this many seconds' worth of frames.
    double endSeconds;
    Rank rank;
};

constexpr double kFramesPerSecond = 60.0;

constexpr RankWindow kRankWindows[] = {
    {0.3, {0, 25}},
    {0.7, {1, 20}},
    {1.0, {2, 15}},
    {1.6, {3, 10}},
};

constexpr Rank kRankD{4, 0};
constexpr Rank kRankE{kGradeIndexE, 0};

constexpr const char* kRankLetters[] = {"s", "a", "b", "c", "d", "e"};

// A course with this many knocks is graded 0 whatever its score.
constexpr int kKnockLimit = 20;

}  // namespace

Rank rankForFrames(int frames) {
    if (frames < 0) {
        return kRankE;
    }
    for (const RankWindow& window : kRankWindows) {
        // Windows end at 18, 42, 60 and 96 frames; 30 frames falls in the second window, rank A
        // with 20 points.
        if (frames < window.endSeconds * kFramesPerSecond) {
            return window.rank;
        }
    }
    return kRankD;
}

const char* rankLetter(int gradeIndex) {
    return kRankLetters[gradeIndex];
}

int gradeFor(int score, int knockCount) {
    // With 20 or more knocks the grade is 0 whatever the score; otherwise a score of 70 first
    // reaches the 61 threshold and gives grade 4.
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
