/*
 * Keeps one shared Configuration holding a string-keyed dictionary of engine and GPU facts, with
 * typed fields that mirror the GPU entries. The constructor fills the fixed engine entries.
 * gatherGPUInfo must run with a current GL context: it queries the driver and walks kCapabilities
 * to set each capability flag and its dictionary key through setCapability. Overrides take the
 * same setCapability path, so a field and its key change together, and a later gatherGPUInfo
 * replaces them. getValue and getInfo only read the dictionary.
 */
#include "tessera/foundation/Configuration.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "tessera/foundation/Version.h"

namespace tessera {

namespace {

constexpr GLenum kMaxSamplesApple = 0x8D57;

// Null until the first getInstance and again after destroyInstance, so a later getInstance builds
// a fresh object that holds only the constructor's entries.
Configuration* sharedConfiguration = nullptr;

// Ties a capability to its dictionary key and to the extension that proves it; setCapability looks
// up the key here by capability.
struct CapabilityEntry {
    Configuration::Capability capability;
    const char* key;
    // Searched for in the extension string; null: always supported.
    const char* extension;
};

// In the order they are gathered.
const CapabilityEntry kCapabilities[] = {
    {Configuration::Capability::ETC1, "gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture"},
    {Configuration::Capability::S3TC, "gl.supports_S3TC", "GL_EXT_texture_compression_s3tc"},
    {Configuration::Capability::ATITC, "gl.supports_ATITC", "GL_AMD_compressed_ATC_texture"},
    {Configuration::Capability::PVRTC, "gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc"},
    {Configuration::Capability::NPOT, "gl.supports_NPOT", nullptr},
    {Configuration::Capability::BGRA8888, "gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888"},
    {Configuration::Capability::DISCARD_FRAMEBUFFER, "gl.supports_discard_framebuffer",
     "GL_EXT_discard_framebuffer"},
    {Configuration::Capability::SHAREABLE_VAO, "gl.supports_vertex_array_object", "vertex_array_object"},
};

// glGetString gives null without a current context or on an error, so callers get an empty string
// instead and strstr and Value always receive a valid text.
const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Starts at 0, so a query the driver rejects, or one made without a context, leaves 0 rather than
// an indeterminate value.
GLint glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace

Configuration* Configuration::getInstance() {
    if (sharedConfiguration == nullptr) {
        sharedConfiguration = new Configuration();
    }
    return sharedConfiguration;
}

void Configuration::destroyInstance() {
    if (sharedConfiguration != nullptr) {
        sharedConfiguration->release();
        sharedConfiguration = nullptr;
    }
}

Configuration::Configuration() {
    _valueDict["tessera.version"] = Value(tesseraVersion());
    _valueDict["tessera.compiled_with_profiler"] = Value(false);
    _valueDict["tessera.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["tessera.build_type"] = Value("RELEASE");
}

void Configuration::gatherGPUInfo() {
    // Cleared first, so an earlier ETC1 override is forgotten and supportsETC stays false until
    // the next override.
    _etcUploadsOverridden = false;
    _valueDict["gl.vendor"] = Value(glText(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glText(GL_RENDERER));
    _valueDict["gl.version"] = Value(glText(GL_VERSION));
    // Keeps the driver's pointer itself; the capability loop below searches it in place.
    _glExtensions = glText(GL_EXTENSIONS);

    _maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
    _maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);
    // Stored as the driver answers it, or 0 if the query is rejected.
    _maxSamplesAllowed = glInteger(kMaxSamplesApple);
    _valueDict["gl.max_samples_allowed"] = Value(_maxSamplesAllowed);

    for (const CapabilityEntry& entry : kCapabilities) {
        // strstr matches anywhere in the string, including inside a longer extension name. A null
        // extension, as for NPOT, counts as supported, so NPOT is true even with an empty string.
        const bool supported =
            entry.extension == nullptr || std::strstr(_glExtensions, entry.extension) != nullptr;
        setCapability(entry.capability, supported);
    }
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto found = _valueDict.find(key);
    return found != _valueDict.end() ? found->second : defaultValue;
}

std::string Configuration::getInfo() const {
    return Value(_valueDict).getDescription();
}

// Maps a capability to a pointer to its bool member, so setCapability can write any of them with
// one statement. The return after the switch covers a value outside the enumerators.
bool Configuration::*Configuration::capabilityField(Capability capability) const {
    switch (capability) {
        case Capability::PVRTC:
            return &Configuration::_supportsPVRTC;
        case Capability::ETC1:
            return &Configuration::_supportsETC1;
        case Capability::S3TC:
            return &Configuration::_supportsS3TC;
        case Capability::ATITC:
            return &Configuration::_supportsATITC;
        case Capability::NPOT:
            return &Configuration::_supportsNPOT;
        case Capability::BGRA8888:
            return &Configuration::_supportsBGRA8888;
        case Capability::DISCARD_FRAMEBUFFER:
            return &Configuration::_supportsDiscardFramebuffer;
        case Capability::SHAREABLE_VAO:
            return &Configuration::_supportsShareableVAO;
    }
    return nullptr;
}

void Configuration::setCapability(Capability capability, bool supported) {
    // The capability's key comes from kCapabilities; a capability with no entry there changes
    // neither its field nor the dictionary.
    for (const CapabilityEntry& entry : kCapabilities) {
        if (entry.capability == capability) {
            this->*capabilityField(capability) = supported;
            _valueDict[entry.key] = Value(supported);
            return;
        }
    }
}

void Configuration::overrideCapability(Capability capability, bool supported) {
    setCapability(capability, supported);
    // Only an ETC1 override sets _etcUploadsOverridden, which supportsETC needs alongside
    // _supportsETC1.
    if (capability == Capability::ETC1) {
        _etcUploadsOverridden = true;
    }
}

void Configuration::overrideMaxTextureSize(int size) {
    _maxTextureSize = size;
    // The key is updated too, so getInfo and getValue show the override.
    _valueDict["gl.max_texture_size"] = Value(size);
}

}  // namespace tessera
