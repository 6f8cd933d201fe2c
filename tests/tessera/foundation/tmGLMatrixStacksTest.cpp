/*
 * Exercises the process-wide matrix stacks that a current mode selects among: loads and multiplies
 * into the selected stack, push/pop nesting, logging of unbalanced pops, full reset, and the
 * combined push-and-load. Each matrix is tagged by its x translation (element 12), so one element
 * shows which load is on top. Every test frees all stacks before and after it runs, so neither the
 * mode nor any stack depth carries over between tests.
 */
#include "tessera/foundation/tmGLMatrixStacks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Identity with the tag in element 12; when two such translation-only matrices are multiplied,
// their tags add, which the push-and-load test relies on.
tmMat4 marked(float mark) {
    tmMat4 m;
    tmMat4Identity(&m);
    m.mat[12] = mark;
    return m;
}

tmMat4 identity() {
    tmMat4 m;
    return *tmMat4Identity(&m);
}

tmMat4 topOf(unsigned int mode) {
    tmMat4 m;
    // Prefilled with 42, so a mode the getter ignores leaves a visibly non-identity result.
    for (float& element : m.mat) {
        element = 42;
    }
    tmGLGetMatrix(mode, &m);
    return m;
}

void expectMatrixEq(const tmMat4& actual, const tmMat4& expected, const char* name = "") {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(actual.mat[i], expected.mat[i]) << name << ", element " << i;
    }
}

// The stacks are process-wide; each test starts from stacks not yet made.
class tmGLMatrixStacksTest : public ::testing::Test {
protected:
    void SetUp() override { tmGLFreeAll(); }
    void TearDown() override { tmGLFreeAll(); }
};

TEST_F(tmGLMatrixStacksTest, EveryStackStartsWithAnIdentity) {
    // No call comes before these reads, so each stack's first top must be an identity without any
    // explicit load.
    for (unsigned int mode : {TM_GL_MODELVIEW, TM_GL_PROJECTION, TM_GL_TEXTURE}) {
        expectMatrixEq(topOf(mode), identity());
    }
}

TEST_F(tmGLMatrixStacksTest, ModeChoosesTheStackThatLoadsChange) {
    const struct {
        unsigned int mode;
        float mark;
    } loads[] = {{TM_GL_PROJECTION, 1}, {TM_GL_TEXTURE, 2}, {TM_GL_MODELVIEW, 3}};
    for (const auto& load : loads) {
        tmGLMatrixMode(load.mode);
        const tmMat4 m = marked(load.mark);
        tmGLLoadMatrix(&m);
    }
    // Each stack keeps its own tag, so a load never writes into a stack other than the current
    // one.
    for (const auto& load : loads) {
        EXPECT_EQ(topOf(load.mode).mat[12], load.mark);
    }
}

TEST_F(tmGLMatrixStacksTest, UnknownModeIsIgnored) {
    tmGLMatrixMode(TM_GL_PROJECTION);
    // The unknown mode must not replace projection as the current mode, so the next load still
    // lands on projection.
    tmGLMatrixMode(0x1703);
    const tmMat4 m = marked(5);
    tmGLLoadMatrix(&m);
    EXPECT_EQ(topOf(TM_GL_PROJECTION).mat[12], 5);
    expectMatrixEq(topOf(TM_GL_MODELVIEW), identity());
    // Every element still being 42 shows the getter writes nothing for an unknown mode.
    for (float element : topOf(0x1703).mat) {
        EXPECT_EQ(element, 42);
    }
}

TEST_F(tmGLMatrixStacksTest, MultiplyAppliesTheGivenMatrixFirst) {
    tmMat4 scale;
    tmMat4Identity(&scale);
    scale.mat[0] = 2;
    const tmMat4 shift = marked(5);

    tmGLLoadMatrix(&scale);
    // The top becomes scale times shift, so the shift acts inside the scaled frame: x translation
    // 2 * 5 = 10, where a pre-multiply would give 5.
    tmGLMultMatrix(&shift);

    tmMat4 expected = scale;
    expected.mat[12] = 10;
    expectMatrixEq(topOf(TM_GL_MODELVIEW), expected);

    tmGLLoadIdentity();
    expectMatrixEq(topOf(TM_GL_MODELVIEW), identity());
}

TEST_F(tmGLMatrixStacksTest, PushedMatricesComeBackInReverseOrder) {
    constexpr int kDepth = 100;
    // Each level pushes a copy and then retags it with i, so the pops must read back 100, 99, ...,
    // 1 and finally the untouched base identity.
    for (int i = 1; i <= kDepth; ++i) {
        tmGLPushMatrix();
        const tmMat4 m = marked(static_cast<float>(i));
        tmGLLoadMatrix(&m);
    }
    for (int i = kDepth; i >= 1; --i) {
        EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], i);
        tmGLPopMatrix();
    }
    expectMatrixEq(topOf(TM_GL_MODELVIEW), identity());
}

TEST_F(tmGLMatrixStacksTest, UnbalancedPopKeepsTheLastMatrixAndIsLogged) {
    const tmMat4 base = marked(9);
    tmGLLoadMatrix(&base);
    // Two entries now: the base tagged 9 and its pushed copy; of the three pops below, only the
    // first is matched.
    tmGLPushMatrix();

    testing::internal::CaptureStdout();
    tmGLPopMatrix();
    tmGLPopMatrix();
    tmGLPopMatrix();
    const std::string output = testing::internal::GetCapturedStdout();

    // Only the function's name is required in the log, not the exact wording.
    EXPECT_NE(output.find("tmGLPopMatrix"), std::string::npos) << output;
    const tmMat4 replacement = marked(3);
    // After the surplus pops a top still exists: this load lands on it, and a push/pop pair keeps
    // it at 3.
    tmGLLoadMatrix(&replacement);
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 3);
    tmGLPushMatrix();
    tmGLPopMatrix();
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 3);
}

TEST_F(tmGLMatrixStacksTest, PopBeforeTheStacksExistIsIgnored) {
    // Stdout is captured only to keep any log out of the test output; its content is not checked.
    testing::internal::CaptureStdout();
    tmGLPopMatrix();
    testing::internal::GetCapturedStdout();
    expectMatrixEq(topOf(TM_GL_MODELVIEW), identity());
}

TEST_F(tmGLMatrixStacksTest, FreeAllStartsAgainFromFreshIdentities) {
    tmGLMatrixMode(TM_GL_PROJECTION);
    tmGLPushMatrix();
    const tmMat4 m = marked(4);
    tmGLLoadMatrix(&m);

    // Freeing while a level is still pushed discards that projection level and its tag.
    tmGLFreeAll();

    expectMatrixEq(topOf(TM_GL_PROJECTION), identity());
    const tmMat4 other = marked(6);
    // This load goes to modelview although projection was current before freeing, so freeing also
    // resets the mode to modelview.
    tmGLLoadMatrix(&other);
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 6);
    expectMatrixEq(topOf(TM_GL_PROJECTION), identity());
}

// A visited node's push: the same as a push and a load, whatever is done to
// the stacks before the matching pop.
TEST_F(tmGLMatrixStacksTest, PushAndLoadActsAsAPushThenALoad) {
    const tmMat4 below = marked(1);
    tmGLLoadMatrix(&below);
    const tmMat4 node = marked(2);

    tmGLPushAndLoadMatrix(&node);
    // Popping straight after the combined call must undo it even though the loaded matrix was
    // never read.
    tmGLPopMatrix();
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 1) << "popped without being read";

    tmGLPushAndLoadMatrix(&node);
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 2) << "read";
    tmGLPushMatrix();
    const tmMat4 child = marked(3);
    tmGLMultMatrix(&child);
    // Child tag 3 multiplied onto node tag 2 gives 5, since the tags of translation-only matrices
    // add.
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 5) << "pushed and multiplied on top";
    tmGLPopMatrix();
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 2);
    tmGLPopMatrix();
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 1);

    // Another stack's pop leaves it in place.
    tmGLPushAndLoadMatrix(&node);
    // A push and pop on projection in between must not count as the pop that matches the modelview
    // push-and-load.
    tmGLMatrixMode(TM_GL_PROJECTION);
    tmGLPushMatrix();
    tmGLPopMatrix();
    tmGLMatrixMode(TM_GL_MODELVIEW);
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 2);
    tmGLPopMatrix();
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 1);
}

}  // namespace
