/*
 * Table tests of the two scoring functions. rankForFrames maps a reaction frame count to a rank
 * whose letter and points are checked, and gradeFor maps a course's score and knock count to a
 * grade. Each table lists the values on both sides of every window edge.
 */
#include "game/Scoring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RankCase {
    int frames;
    std::string letter;
    int points;
};

TEST(ScoringTest, FramesGiveTheRankAndPointsOfTheirWindowAtEveryBound) {
    // Windows: -1 gives e with 0 points, 0–17 gives s 25, 18–41 a 20, 42–59 b 15, 60–95 c 10, and
    // 96 or more d 0.
    const RankCase cases[] = {
        {-1, "e", 0},  {0, "s", 25},  {17, "s", 25}, {18, "a", 20}, {41, "a", 20}, {42, "b", 15},
        {59, "b", 15}, {60, "c", 10}, {95, "c", 10}, {96, "d", 0},  {600, "d", 0},
    };
    for (const RankCase& rankCase : cases) {
        const Rank rank = rankForFrames(rankCase.frames);
        EXPECT_EQ(rankLetter(rank.gradeIndex), rankCase.letter) << rankCase.frames;
        EXPECT_EQ(rank.points, rankCase.points) << rankCase.frames;
    }
}

struct GradeCase {
    int score;
    int knocks;
    int grade;
};

TEST(ScoringTest, TheScoreGivesTheGradeUnlessTheCourseKnockedTwentyOrMore) {
    // The grade steps every 20 points, from 1 for 0–20 up to 6 for 101 and above. Twenty or more
    // knocks give 0 whatever the score, while 19 still leaves 125 at grade 6.
    const GradeCase cases[] = {
        {0, 0, 1},    {20, 0, 1},   {21, 0, 2}, {40, 0, 2},  {41, 0, 3},  {60, 0, 3},
        {61, 0, 4},   {80, 0, 4},   {81, 0, 5}, {100, 0, 5}, {101, 0, 6}, {125, 0, 6},
        {125, 19, 6}, {125, 20, 0}, {0, 20, 0}, {70, 45, 0},
    };
    for (const GradeCase& gradeCase : cases) {
        EXPECT_EQ(gradeFor(gradeCase.score, gradeCase.knocks), gradeCase.grade)
            << gradeCase.score << " points, " << gradeCase.knocks << " knocks";
    }
}

}  // namespace
