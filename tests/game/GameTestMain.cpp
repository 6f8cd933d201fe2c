#include <gtest/gtest.h>

#include <cstdlib>

// The game's tests check what the game does, not its pixels (the engine's and
// the shell's tests read those back), so Mesa's no-op driver takes their GL
// calls: every frame still goes through the engine, at a tenth of the cost.
// Without its threaded wrapper: through that wrapper, the driver overruns the
// heap uploading more than a few hundred bytes into a buffer. The driver
// reads the variables when the first display opens, and the game programs
// the tests start inherit them. Values already set win.
int main(int argc, char** argv) {
    setenv("GALLIUM_NOOP", "1", 0);
    setenv("GALLIUM_THREAD", "0", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
