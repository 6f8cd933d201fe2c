/*
 * ShaderCache is a lazily created singleton that maps keys to GL programs. A built-in program is
 * compiled, bound and linked only when its key is first requested, or when loadDefaultShaders
 * fills in every missing one. The map owns one reference to each program, and the destructor
 * releases it. A built-in program that fails to link logs its key and aborts the process.
 */
#include "tessera/2d/ShaderCache.h"

#include <cstdlib>

#include "tessera/2d/BuiltinShaders.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {
ShaderCache* sharedShaderCache = nullptr;
}  // namespace

ShaderCache* ShaderCache::getInstance() {
    if (sharedShaderCache == nullptr) {
        sharedShaderCache = new ShaderCache();
    }
    return sharedShaderCache;
}

void ShaderCache::destroyInstance() {
    if (sharedShaderCache != nullptr) {
        // The cache is reference counted, so it is released here rather than deleted, and the
        // pointer is cleared so that getInstance can build a new cache.
        sharedShaderCache->release();
        sharedShaderCache = nullptr;
    }
}

ShaderCache::ShaderCache() {
    _programs.max_load_factor(1.0f);
}

ShaderCache::~ShaderCache() {
    for (auto& entry : _programs) {
        entry.second->release();
    }
    _programs.clear();
}

GLProgram* ShaderCache::getProgram(const std::string& key) {
    auto found = _programs.find(key);
    if (found != _programs.end()) {
        return found->second;
    }
    // A key that is not yet in the map is looked up among the built-ins and built on demand. Any
    // other key yields null.
    for (int index = 0; index < kBuiltinShaderCount; ++index) {
        if (key == kBuiltinShaders[index].key) {
            return loadBuiltinProgram(index);
        }
    }
    return nullptr;
}

void ShaderCache::loadDefaultShaders() {
    for (int index = 0; index < kBuiltinShaderCount; ++index) {
        // Keys that are already built are skipped, so no program is compiled twice.
        if (_programs.find(kBuiltinShaders[index].key) == _programs.end()) {
            loadBuiltinProgram(index);
        }
    }
}

GLProgram* ShaderCache::loadBuiltinProgram(int index) {
    auto* program = new GLProgram();
    loadDefaultShader(program, index);
    _programs.emplace(kBuiltinShaders[index].key, program);
    return program;
}

void ShaderCache::loadDefaultShader(GLProgram* program, int index) {
    const BuiltinShader& shader = kBuiltinShaders[index];
    program->initWithByteArrays(shader.vertexSource, shader.fragmentSource);
    // Attribute slots are bound before link, since the bindings take effect only at link time.
    for (int attribute = 0; attribute < shader.attributeCount; ++attribute) {
        program->bindAttribLocation(shader.attributes[attribute].name, shader.attributes[attribute].slot);
    }
    if (!program->link()) {
        log("ShaderCache: the built-in program \"%s\" does not link", shader.key);
        std::abort();
    }
    // Uniforms are set up only after a successful link.
    program->updateUniforms();
}

}  // namespace tessera
