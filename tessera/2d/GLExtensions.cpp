/*
 * Resolves the OES vertex-array entry points through the host GL surface and logs each name it
 * cannot find.
 */
#include "tessera/2d/GLExtensions.h"

#include "host/gl/GLSurface.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

template <class Function>
bool lookUp(Function& out, const char* name) {
    out = reinterpret_cast<Function>(host::glProcAddress(name));
    if (out == nullptr) {
        log("GL: no entry point %s", name);
        return false;
    }
    return true;
}

bool lookUpAll(GLExtensions& extensions) {
    bool found = lookUp(extensions.genVertexArrays, "glGenVertexArraysOES");
    // The lookup sits left of && so it still runs after an earlier miss, and every missing name
    // gets logged.
    found = lookUp(extensions.bindVertexArray, "glBindVertexArrayOES") && found;
    found = lookUp(extensions.deleteVertexArrays, "glDeleteVertexArraysOES") && found;
    return found;
}

}  // namespace

GLExtensions& glExtensions() {
    static GLExtensions extensions;
    static bool found = false;
    // found stays false until all three names resolve, so each later call retries the whole
    // lookup.
    if (!found) {
        found = lookUpAll(extensions);
    }
    return extensions;
}

}  // namespace tessera
