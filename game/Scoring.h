#pragma once

// A reaction's rank: the frames from the start of the bad act to the touch
// on the culprit, or -1 for a touch before the act.
struct Rank {
    // 0 to 5 for S, A, B, C, D and E.
    int gradeIndex;
    // "s" to "e", the start of the rank picture's name.
    const char* letter;
    int points;
};

Rank rankForFrames(int frames);

// Points of S, A and B mark the stage cleared in the collection.
constexpr int kClearingPoints = 15;

// The course grade, 0 to 6.
int gradeFor(int score, int knockCount);
