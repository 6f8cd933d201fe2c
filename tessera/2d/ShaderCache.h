#pragma once

#include <string>
#include <unordered_map>

#include "tessera/foundation/Ref.h"

namespace tessera {

class GLProgram;

// The process-wide set of built-in GL programs under fixed keys such as
// "ShaderPositionTextureColor_noMVP". Each is compiled and linked at the
// first request for its key: the game uses three of the fifteen, and
// compiling the others was most of its launch. Main thread only.
class ShaderCache : public Ref {
public:
    static ShaderCache* getInstance();
    // Releases the programs; the next getInstance builds them again.
    static void destroyInstance();

    ~ShaderCache() override;

    // Null for an unknown key.
    GLProgram* getProgram(const std::string& key);
    // Builds every built-in program not built yet.
    void loadDefaultShaders();

private:
    ShaderCache();
    GLProgram* loadBuiltinProgram(int index);
    // A built-in program that does not compile or link ends the process.
    void loadDefaultShader(GLProgram* program, int index);

    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace tessera
