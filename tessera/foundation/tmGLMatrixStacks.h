#pragma once

#include "tessera/foundation/tmMat4.h"

// The process-wide model-view, projection and texture matrix stacks that stand
// in for the fixed-function GL ones. They are made on first use with one
// identity matrix each; main thread only.

constexpr unsigned int TM_GL_MODELVIEW = 0x1700;
constexpr unsigned int TM_GL_PROJECTION = 0x1701;
constexpr unsigned int TM_GL_TEXTURE = 0x1702;

// Any other mode leaves the current stack as it is.
void tmGLMatrixMode(unsigned int mode);
void tmGLPushMatrix();
// tmGLPushMatrix, then tmGLLoadMatrix (m), as every visited node does. m is
// copied only when something reads or changes the stack before the matching
// pop, so it must not change until then.
void tmGLPushAndLoadMatrix(const tmMat4* m);
// Never drops a stack's last matrix: an unbalanced pop is logged and ignored.
void tmGLPopMatrix();
void tmGLLoadIdentity();
void tmGLLoadMatrix(const tmMat4* m);
// top = top x m
void tmGLMultMatrix(const tmMat4* m);
// Any other mode leaves out untouched.
void tmGLGetMatrix(unsigned int mode, tmMat4* out);
// The next stack call makes the stacks again, each with a fresh identity.
void tmGLFreeAll();
