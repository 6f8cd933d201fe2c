/*
 * Each wrapper compares the request with a value cached in this file and calls GL only when they
 * differ. The cached values are int64_t so that kUnknown (-1) never equals any GLuint or GLenum,
 * which makes the first call after startup or invalidateStateCache reach GL. The delete wrappers
 * forget a cached name, since GL may hand that name out again.
 */
#include "tessera/2d/GLStateCache.h"

#include "tessera/2d/GLExtensions.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/tmGLMatrixStacks.h"

namespace tessera {
namespace GL {

namespace {

// -1 stands for "not known", so the first call always reaches GL.
constexpr int64_t kUnknown = -1;
constexpr int kVertexAttribArrays = 3;

int64_t currentProgram = kUnknown;
int64_t currentBlendSource = kUnknown;
int64_t currentBlendDestination = kUnknown;
int64_t activeTextureUnit = kUnknown;
// One entry per texture unit; the sixteen initialisers match kMaxTextureUnits.
int64_t currentBoundTexture[kMaxTextureUnits] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                                 kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                                 kUnknown, kUnknown, kUnknown, kUnknown};
// Starts at 0, not kUnknown, so bindVAO(0) before any other bind makes no GL call.
GLuint currentVAO = 0;
// Entry i stands for attribute slot i and for flag bit 1 << i.
bool vertexAttribArrayEnabled[kVertexAttribArrays] = {false, false, false};

void setBlending(GLenum sfactor, GLenum dfactor) {
    // (GL_ONE, GL_ZERO) gives the source colour unchanged, so blending is switched off rather than
    // configured.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

}  // namespace

void useProgram(GLuint program) {
    if (static_cast<int64_t>(program) != currentProgram) {
        currentProgram = program;
        glUseProgram(program);
    }
}

void deleteProgram(GLuint program) {
    // Without this reset, a later useProgram with a reused name would be skipped.
    if (static_cast<int64_t>(program) == currentProgram) {
        currentProgram = kUnknown;
    }
    glDeleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
    // Either factor changing resends both.
    if (static_cast<int64_t>(sfactor) != currentBlendSource ||
        static_cast<int64_t>(dfactor) != currentBlendDestination) {
        currentBlendSource = sfactor;
        currentBlendDestination = dfactor;
        setBlending(sfactor, dfactor);
    }
}

void bindTexture2D(GLuint textureId) {
    bindTexture2DN(0, textureId);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId) {
    // Keeps the index inside currentBoundTexture.
    if (textureUnit >= static_cast<GLuint>(kMaxTextureUnits)) {
        log("GL::bindTexture2DN: texture unit %u out of range", textureUnit);
        return;
    }
    // Binding texture 7 to unit 2 twice makes GL calls only the first time.
    if (currentBoundTexture[textureUnit] == static_cast<int64_t>(textureId)) {
        return;
    }
    currentBoundTexture[textureUnit] = textureId;
    // glBindTexture acts on the active unit, so the unit is switched first, and only when it
    // differs.
    if (activeTextureUnit != static_cast<int64_t>(textureUnit)) {
        activeTextureUnit = textureUnit;
        glActiveTexture(GL_TEXTURE0 + textureUnit);
    }
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void deleteTexture(GLuint textureId) {
    // Only unit 0's cached binding is checked and forgotten.
    if (currentBoundTexture[0] == static_cast<int64_t>(textureId)) {
        currentBoundTexture[0] = kUnknown;
    }
    glDeleteTextures(1, &textureId);
}

void bindVAO(GLuint vaoId) {
    // Without support, currentVAO stays as it was.
    if (!Configuration::getInstance()->supportsShareableVAO()) {
        return;
    }
    if (currentVAO != vaoId) {
        currentVAO = vaoId;
        glExtensions().bindVertexArray(vaoId);
    }
}

void enableVertexAttribs(uint32_t flags) {
    // With flags 5, arrays 0 and 2 end enabled and array 1 disabled, each touched only if its
    // cached state differs.
    bindVAO(0);
    for (int index = 0; index < kVertexAttribArrays; ++index) {
        const bool enabled = (flags & (1u << index)) != 0;
        if (enabled == vertexAttribArrayEnabled[index]) {
            continue;
        }
        if (enabled) {
            glEnableVertexAttribArray(static_cast<GLuint>(index));
        } else {
            glDisableVertexAttribArray(static_cast<GLuint>(index));
        }
        vertexAttribArrayEnabled[index] = enabled;
    }
}

void invalidateStateCache() {
    tmGLFreeAll();
    for (bool& enabled : vertexAttribArrayEnabled) {
        enabled = false;
    }
    currentProgram = kUnknown;
    for (int64_t& texture : currentBoundTexture) {
        texture = kUnknown;
    }
    currentBlendSource = kUnknown;
    currentBlendDestination = kUnknown;
    currentVAO = 0;
}

// Does nothing; no projection state is cached here.
void setProjectionMatrixDirty() {}

}  // namespace GL
}  // namespace tessera
