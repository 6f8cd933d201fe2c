#pragma once

// A reaction's rank, from the frames between the start of the bad act and the
// touch on the culprit (-1 for a touch before the act).
struct Rank {
    // 0 to 5 for S, A, B, C, D and E.
    int gradeIndex;
    int points;
};

// The grade index of rank E: the culprit was touched before the act.
constexpr int kGradeIndexE = 5;
// Points of S, A and B mark the stage cleared in the collection.
constexpr int kClearingPoints = 15;

Rank rankForFrames(int frames);
// "s" to "e", the start of the rank picture's name.
const char* rankLetter(int gradeIndex);

// The course grade, 0 to 6.
int gradeFor(int score, int knockCount);
