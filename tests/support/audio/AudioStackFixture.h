#pragma once

#include <memory>
#include <string>

#include "support/EngineFixture.h"
#include "support/StorageSandbox.h"
#include "tessera/audio/ios/TAAudioManager.h"

namespace testing_support {

// The audio stack on OpenAL Soft's null output, over a fresh director on a
// fake clock (whose scheduler carries the players' news to the main thread).
// The resource folder is a folder of the test's own, where the test writes
// its sounds. The stack is ended, and the session put back as a desktop has
// it, when the test ends.
class AudioStackFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The manager, made on first call; the test fails unless its engine
    // functions, so that no test passes on a silent engine.
    TesseraAudio::TAAudioManager* manager();
    std::string pathOf(const std::string& name) const { return _folder + "/" + name; }
    // A tone in the resource folder; see writeTone.
    std::string writeSound(const std::string& name, int format, int channels, int sampleRate, double seconds);
    // Steps the director until the condition holds, for news from a player.
    bool stepUntil(const std::function<bool()>& condition);

private:
    std::string _folder;
    std::unique_ptr<ScopedEnvironment> _resources;
};

}  // namespace testing_support
