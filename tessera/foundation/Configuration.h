#pragma once

#include "tessera/foundation/Ref.h"

namespace tessera {

// The process-wide engine settings and the GPU's capabilities, which the
// director, the renderer and the textures consult.
class Configuration : public Ref {
public:
    // The capabilities a test can override.
    enum class Capability {
        PVRTC,
        ETC1,
        S3TC,
        ATITC,
        NPOT,
        BGRA8888,
        DISCARD_FRAMEBUFFER,
        SHAREABLE_VAO,
    };

    static Configuration* getInstance();
    static void destroyInstance();

    // Reads the driver's strings, limits and extensions; needs a current GL
    // context (without one every string is empty and every flag false).
    void gatherGPUInfo();

    int getMaxTextureSize() const { return _maxTextureSize; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // Never on this platform, whatever the driver reports.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }

    // For tests: makes the engine take another GPU's code path on this one.
    // Lasts until the next gatherGPUInfo.
    void overrideCapability(Capability capability, bool supported);
    void overrideMaxTextureSize(int size);

private:
    Configuration() = default;

    bool* capabilityField(Capability capability);

    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    // The driver's own string, not copied.
    const char* _glExtensions = nullptr;
};

}  // namespace tessera
