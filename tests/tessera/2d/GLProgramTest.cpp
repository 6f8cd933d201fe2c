/*
 * Checks GLProgram against a live GLES2 context. Uniforms it sets are cached so an unchanged value
 * makes no GL call, and the built-in TE_ uniforms take their values from the projection stack, the
 * given model-view and the director's clock. Link and compile failures are reported. Each test
 * builds a program, links it and usually calls updateUniforms. A GLCallCounter made partway
 * through counts only the calls after it, which isolates the step being tested.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/gl/GLCallCounter.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/foundation/DisplayLinkDirector.h"
#include "tessera/foundation/tmGLMatrixStacks.h"

namespace {

using tessera::GLProgram;
using testing_support::GLCall;
using testing_support::GLCallCounter;

// Uses every built-in uniform, so that none is optimised away.
const char* const kAllBuiltinsVertex =
    "attribute vec4 a_position;\n"
    "void main() {\n"
    "    gl_Position = TE_PMatrix * TE_MVMatrix * a_position + TE_MVPMatrix * a_position\n"
    "        + TE_Time + TE_SinTime + TE_CosTime + TE_Random01;\n"
    "}\n";

// This fragment shader uses no uniform, so every uniform in these programs comes from the vertex
// shader.
const char* const kWhiteFragment =
    "void main() {\n"
    "    gl_FragColor = vec4(1.0);\n"
    "}\n";

class GLProgramTest : public testing_support::GLFixture {
protected:
    // Releases the program build allocated with new; a test that never calls build leaves it null.
    void TearDown() override {
        if (program != nullptr) {
            program->release();
        }
        GLFixture::TearDown();
    }

    // The position binding is made before the test's own link call because an attribute binding
    // takes effect only at the next glLinkProgram. EXPECT rather than ASSERT keeps the program
    // assigned so TearDown still releases it.
    GLProgram* build(const char* vertexSource, const char* fragmentSource) {
        program = new GLProgram();
        EXPECT_TRUE(program->initWithByteArrays(vertexSource, fragmentSource));
        program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
        return program;
    }

    // Reads a uniform back from GL by name. count must be its component count, 16 for a mat4 and 4
    // for a vec4, since glGetUniformfv writes them all.
    std::vector<float> uniformValues(const char* name, int count) {
        std::vector<float> values(static_cast<size_t>(count));
        glGetUniformfv(program->getProgram(), glGetUniformLocation(program->getProgram(), name),
                       values.data());
        return values;
    }

    GLProgram* program = nullptr;
};

// Compares element by element within 1e-5; a size mismatch stops before any element is read.
void expectFloatsNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t index = 0; index < actual.size(); ++index) {
        EXPECT_NEAR(actual[index], expected[index], 1e-5f) << "at " << index;
    }
}

// Copies the 16 floats in storage order, the order glGetUniformfv returns a mat4.
std::vector<float> asVector(const tmMat4& matrix) {
    return std::vector<float>(matrix.mat, matrix.mat + 16);
}

TEST_F(GLProgramTest, UnchangedUniformValuesAreNotSentAgain) {
    build(kAllBuiltinsVertex, kWhiteFragment);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    const GLint location = glGetUniformLocation(program->getProgram(), GLProgram::UNIFORM_NAME_MV_MATRIX);
    const GLint timeLocation = glGetUniformLocation(program->getProgram(), GLProgram::UNIFORM_NAME_TIME);
    tmMat4 matrix;
    tmMat4Identity(&matrix);
    GLCallCounter calls;

    // The repeat upload is skipped. Changing element 12, the x translation in column-major
    // storage, sends again. Location -1, which glGetUniformLocation gives for an absent name,
    // sends nothing.
    program->setUniformLocationWithMatrix4fv(location, matrix.mat, 1);
    program->setUniformLocationWithMatrix4fv(location, matrix.mat, 1);
    EXPECT_EQ(calls.count(GLCall::UniformMatrix4fv), 1);
    matrix.mat[12] = 5.0f;
    program->setUniformLocationWithMatrix4fv(location, matrix.mat, 1);
    EXPECT_EQ(calls.count(GLCall::UniformMatrix4fv), 2);
    program->setUniformLocationWithMatrix4fv(-1, matrix.mat, 1);
    EXPECT_EQ(calls.count(GLCall::UniformMatrix4fv), 2);

    program->setUniformLocationWith4f(timeLocation, 1.0f, 2.0f, 3.0f, 4.0f);
    program->setUniformLocationWith4f(timeLocation, 1.0f, 2.0f, 3.0f, 4.0f);
    program->setUniformLocationWith4f(-1, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(calls.count(GLCall::Uniform4f), 1);
    // The one vec4 that was sent is what GL now holds.
    expectFloatsNear(uniformValues(GLProgram::UNIFORM_NAME_TIME, 4), {1.0f, 2.0f, 3.0f, 4.0f});
}

TEST_F(GLProgramTest, TheSamplerIsPointedAtUnitZeroOnce) {
    build(
        "attribute vec4 a_position;\n"
        "varying mediump vec2 v_texCoord;\n"
        "void main() { gl_Position = a_position; v_texCoord = a_position.xy; }\n",
        "varying mediump vec2 v_texCoord;\n"
        "uniform sampler2D TE_Texture0;\n"
        "void main() { gl_FragColor = texture2D(TE_Texture0, v_texCoord); }\n");
    ASSERT_TRUE(program->link());
    // Here the counter exists before the first updateUniforms. It therefore sees the single
    // glUniform1i pointing TE_Texture0 at unit 0 and the single glUseProgram; the second call
    // sends neither.
    GLCallCounter calls;
    program->updateUniforms();
    program->updateUniforms();
    EXPECT_EQ(calls.count(GLCall::Uniform1i), 1);
    EXPECT_EQ(calls.count(GLCall::UseProgram), 1);
}

TEST_F(GLProgramTest, SendsTheBuiltinsFromTheStacksTheModelViewAndTheClock) {
    build(kAllBuiltinsVertex, kWhiteFragment);
    ASSERT_TRUE(program->link());
    program->updateUniforms();

    // Six counted frames at 1/60 s: t = 0.1 s.
    director->startAnimation();
    steps(7);
    ASSERT_EQ(director->getTotalFrames(), 6u);
    // t is derived from the director's interval rather than written as 0.1, so the expectations
    // follow whatever interval is set.
    const float t = static_cast<float>(6.0 * director->getAnimationInterval());

    tmMat4 projection;
    tmGLGetMatrix(TM_GL_PROJECTION, &projection);
    tmMat4 modelView;
    tmMat4Identity(&modelView);
    modelView.mat[0] = 2.0f;
    modelView.mat[12] = 30.0f;
    tmMat4 product;
    // The expected MVP is projection times model-view, with the projection read from the GL
    // projection stack.
    tmMat4Multiply(&product, &projection, &modelView);

    program->setUniformsForBuiltins(modelView);
    expectFloatsNear(uniformValues(GLProgram::UNIFORM_NAME_P_MATRIX, 16), asVector(projection));
    expectFloatsNear(uniformValues(GLProgram::UNIFORM_NAME_MV_MATRIX, 16), asVector(modelView));
    expectFloatsNear(uniformValues(GLProgram::UNIFORM_NAME_MVP_MATRIX, 16), asVector(product));
    // For t = 0.1 the time vector is (0.01, 0.1, 0.2, 0.4); the sine and cosine vectors carry t/8,
    // t/4, t/2 and then sin t or cos t.
    expectFloatsNear(uniformValues(GLProgram::UNIFORM_NAME_TIME, 4), {t / 10.0f, t, 2.0f * t, 4.0f * t});
    expectFloatsNear(uniformValues(GLProgram::UNIFORM_NAME_SIN_TIME, 4),
                     {t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t)});
    expectFloatsNear(uniformValues(GLProgram::UNIFORM_NAME_COS_TIME, 4),
                     {t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t)});
    // Random values can only be checked for their range.
    for (float value : uniformValues(GLProgram::UNIFORM_NAME_RANDOM01, 4)) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }

    // A second call with the same model-view and clock sends no matrix, all three being unchanged.
    GLCallCounter calls;
    program->setUniformsForBuiltins(modelView);
    EXPECT_EQ(calls.count(GLCall::UniformMatrix4fv), 0);
}

TEST_F(GLProgramTest, OnlyTheBuiltinsTheProgramUsesAreSent) {
    build(
        "attribute vec4 a_position;\n"
        "void main() { gl_Position = TE_PMatrix * a_position; }\n",
        kWhiteFragment);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    tmMat4 modelView;
    tmMat4Identity(&modelView);
    GLCallCounter calls;

    // Only TE_PMatrix is used, so changing the model-view between the two calls sends nothing
    // more. The time uniforms, absent from this program, send no vec4.
    program->setUniformsForBuiltins(modelView);
    modelView.mat[12] = 1.0f;
    program->setUniformsForBuiltins(modelView);
    EXPECT_EQ(calls.count(GLCall::UniformMatrix4fv), 1);
    EXPECT_EQ(calls.count(GLCall::Uniform4f), 0);
}

TEST_F(GLProgramTest, ALinkFailureIsReportedAndLogged) {
    // The fragment shader reads a varying the vertex shader never declares, so both compile but
    // the link fails.
    build(
        "attribute vec4 a_position;\n"
        "void main() { gl_Position = a_position; }\n",
        "varying lowp vec4 v_missing;\n"
        "void main() { gl_FragColor = v_missing; }\n");
    ::testing::internal::CaptureStdout();
    // Stdout is captured around link so the error text it prints can be searched.
    const bool linked = program->link();
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(linked);
    EXPECT_NE(output.find("cannot link program"), std::string::npos) << output;
}

TEST_F(GLProgramTest, DescribesItsNames) {
    build(kAllBuiltinsVertex, kWhiteFragment);
    char expected[128];
    // Built from the program's address and GL name; after a successful link both shader names are
    // expected to read 0.
    std::snprintf(expected, sizeof(expected),
                  "<GLProgram = %08zX | Program = %u, VertexShader = 0, FragmentShader = 0>",
                  reinterpret_cast<size_t>(program), program->getProgram());
    ASSERT_TRUE(program->link());
    EXPECT_EQ(program->description(), expected);
}

using GLProgramDeathTest = GLProgramTest;

TEST_F(GLProgramDeathTest, AShaderThatDoesNotCompileEndsTheProcess) {
    // The threadsafe style re-executes the test binary for the death statement instead of forking
    // the process that holds the GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A vertex source that is not GLSL makes initWithByteArrays end the process; the empty pattern
    // accepts any message.
    EXPECT_DEATH(
        {
            GLProgram broken;
            broken.initWithByteArrays("this is not GLSL", kWhiteFragment);
        },
        "");
}

}  // namespace
