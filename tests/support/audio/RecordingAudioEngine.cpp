/*
 * Records the audio calls made through SimpleAudioEngine. The constructor installs this object as
 * the instance and the destructor clears it, so it stands in only while it lives. Each override
 * appends one line of text to calls through note. The overrides that load or play a file first run
 * checkResource, which logs a message when the file utilities cannot resolve the name.
 * callsStartingWith filters the recorded lines by prefix.
 */
#include "support/audio/RecordingAudioEngine.h"

#include <sstream>

#include "support/LinesStartingWith.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"

namespace testing_support {

RecordingAudioEngine::RecordingAudioEngine() {
    SimpleAudioEngine::setInstance(this);
}

RecordingAudioEngine::~RecordingAudioEngine() {
    // Clears the instance rather than restoring whichever engine was set before this one was
    // constructed.
    SimpleAudioEngine::setInstance(nullptr);
}

void RecordingAudioEngine::note(const std::string& call) {
    calls.push_back(call);
}

void RecordingAudioEngine::checkResource(const char* filePath) {
    tessera::FileUtils* files = tessera::FileUtils::getInstance();
    // A name that the file utilities cannot resolve does not come back as an absolute path, and
    // that is the test used here for a missing file.
    if (!files->isAbsolutePath(files->fullPathForFilename(filePath))) {
        tessera::log("RecordingAudioEngine: no file named \"%s\"", filePath);
    }
}

void RecordingAudioEngine::preloadBackgroundMusic(const char* filePath) {
    checkResource(filePath);
    note(std::string("preloadBackgroundMusic ") + filePath);
}

void RecordingAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    checkResource(filePath);
    note(std::string("playBackgroundMusic ") + filePath + (loop ? " loop" : " once"));
}

// releaseData is dropped, so the line reads "stopBackgroundMusic" either way.
void RecordingAudioEngine::stopBackgroundMusic(bool) {
    note("stopBackgroundMusic");
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    note("pauseBackgroundMusic");
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    note("resumeBackgroundMusic");
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume = volume;
    std::ostringstream call;
    call << "setBackgroundMusicVolume " << volume;
    note(call.str());
}

unsigned int RecordingAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan,
                                              float gain) {
    checkResource(filePath);
    std::ostringstream call;
    call << "playEffect " << filePath;
    // Options are written only when one differs from its default. A plain effect records as
    // "playEffect b.aif", and a looped one as "playEffect b.aif loop=1 pitch=1 pan=0 gain=1".
    if (loop || pitch != 1.0f || pan != 0.0f || gain != 1.0f) {
        call << " loop=" << loop << " pitch=" << pitch << " pan=" << pan << " gain=" << gain;
    }
    note(call.str());
    // The returned id is the number of calls noted so far: the third call noted gives 3. Clearing
    // calls starts the count again, so ids can repeat.
    return static_cast<unsigned int>(calls.size());
}

void RecordingAudioEngine::stopAllEffects() {
    note("stopAllEffects");
}

void RecordingAudioEngine::preloadEffect(const char* filePath) {
    checkResource(filePath);
    note(std::string("preloadEffect ") + filePath);
}

void RecordingAudioEngine::unloadEffect(const char* filePath) {
    note(std::string("unloadEffect ") + filePath);
}

std::vector<std::string> RecordingAudioEngine::callsStartingWith(const std::string& prefix) const {
    return linesStartingWith(calls, prefix);
}

}  // namespace testing_support
