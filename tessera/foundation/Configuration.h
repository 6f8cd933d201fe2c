#pragma once

#include <string>

#include "tessera/foundation/Ref.h"
#include "tessera/foundation/Value.h"

namespace tessera {

// The process-wide dictionary of engine settings and GPU capabilities that
// the director, the renderer and the textures consult.
class Configuration : public Ref {
public:
    // The capabilities a test or a tool can override.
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

    // Made on first use with the fixed entries ("tessera.version",
    // "tessera.build_type", ...).
    static Configuration* getInstance();
    static void destroyInstance();

    // Reads the driver's strings, limits and extensions into the fields and
    // the dictionary. Needs a current GL context: without one every string is
    // empty, every number 0 and every capability but NPOT false.
    void gatherGPUInfo();

    // The stored value, or defaultValue when the key is absent.
    Value getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    // The whole dictionary as text.
    std::string getInfo() const;

    int getMaxTextureSize() const { return _maxTextureSize; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // Never on the phone, whatever the driver reports, so ETC1 files are
    // decoded in software; only a test's override takes the upload path.
    bool supportsETC() const { return _etcUploadsOverridden && _supportsETC1; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }

    // For tests: makes the engine take another GPU's code path on this one.
    // Lasts until the next gatherGPUInfo.
    void overrideCapability(Capability capability, bool supported);
    void overrideMaxTextureSize(int size);

private:
    Configuration();

    bool Configuration::*capabilityField(Capability capability) const;
    void setCapability(Capability capability, bool supported);

    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _etcUploadsOverridden = false;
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
    ValueMap _valueDict;
};

}  // namespace tessera
