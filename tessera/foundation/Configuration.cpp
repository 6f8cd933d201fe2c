#include "tessera/foundation/Configuration.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace tessera {

namespace {

constexpr GLenum kMaxSamplesApple = 0x8D57;

Configuration* sharedConfiguration = nullptr;

const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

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

void Configuration::gatherGPUInfo() {
    _glExtensions = glText(GL_EXTENSIONS);
    _maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    _maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _maxSamplesAllowed = glInteger(kMaxSamplesApple);

    auto hasExtension = [this](const char* name) { return std::strstr(_glExtensions, name) != nullptr; };
    _supportsETC1 = hasExtension("GL_OES_compressed_ETC1_RGB8_texture");
    _supportsS3TC = hasExtension("GL_EXT_texture_compression_s3tc");
    _supportsATITC = hasExtension("GL_AMD_compressed_ATC_texture");
    _supportsPVRTC = hasExtension("GL_IMG_texture_compression_pvrtc");
    _supportsNPOT = true;
    _supportsBGRA8888 = hasExtension("GL_IMG_texture_format_BGRA888");
    _supportsDiscardFramebuffer = hasExtension("GL_EXT_discard_framebuffer");
    _supportsShareableVAO = hasExtension("vertex_array_object");
}

bool* Configuration::capabilityField(Capability capability) {
    switch (capability) {
        case Capability::PVRTC:
            return &_supportsPVRTC;
        case Capability::ETC1:
            return &_supportsETC1;
        case Capability::S3TC:
            return &_supportsS3TC;
        case Capability::ATITC:
            return &_supportsATITC;
        case Capability::NPOT:
            return &_supportsNPOT;
        case Capability::BGRA8888:
            return &_supportsBGRA8888;
        case Capability::DISCARD_FRAMEBUFFER:
            return &_supportsDiscardFramebuffer;
        case Capability::SHAREABLE_VAO:
            return &_supportsShareableVAO;
    }
    return nullptr;
}

void Configuration::overrideCapability(Capability capability, bool supported) {
    if (bool* field = capabilityField(capability)) {
        *field = supported;
    }
}

void Configuration::overrideMaxTextureSize(int size) { _maxTextureSize = size; }

}  // namespace tessera
