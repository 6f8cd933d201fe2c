#pragma once

namespace tessera {

class Ref;

// The kind of script engine that wants to hear of every destroyed object.
constexpr int kScriptTypeWantsEveryObject = 2;

class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;
    virtual int getScriptType() = 0;
    virtual void removeScriptObjectByObject(Ref* object) = 0;
};

// Where a script engine would be installed. Nothing in the game installs one,
// so every script hook of the engine is skipped.
class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    void setScriptEngine(ScriptEngineProtocol* engine) { _scriptEngine = engine; }

private:
    ScriptEngineManager() = default;

    ScriptEngineProtocol* _scriptEngine = nullptr;
};

}  // namespace tessera
