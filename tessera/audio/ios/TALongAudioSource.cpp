/*
 * Wraps one host music player as a channel of long audio: load makes or reuses the player for a
 * file, the transport calls keep paused and stopped flags beside it, and the volume, mute, enable
 * and loop count live on the channel and are applied again to each new player. The player's
 * callbacks come back on the main thread and either pass completion on to the channel's delegate
 * or restart music that an interruption cut off.
 */
#include "tessera/audio/ios/TALongAudioSource.h"

#include "host/log/PlatformLog.h"
#include "tessera/audio/ios/TAAudioManager.h"
#include "tessera/audio/ios/TAUtilities.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Scheduler.h"

namespace TesseraAudio {

namespace {

// The players tell the channel on the main thread, through the scheduler's
// queue as the HTTP client does.
host::MusicPlayer::MainThreadPost mainThreadPost() {
    tessera::Scheduler* scheduler = tessera::Director::getInstance()->getScheduler();
    return [scheduler](host::MusicPlayer::Task task) { scheduler->performFunctionInMainThread(task); };
}

}  // namespace

TALongAudioSource::TALongAudioSource(ALCdevice* outputDevice) : _outputDevice(outputDevice) {}

TALongAudioSource::~TALongAudioSource() = default;

void TALongAudioSource::load(const std::string& filePath) {
    // Loading the file that is already loaded keeps its player: it is paused and then rewound, and
    // the rewind starts it again from 0.
    if (_state == kLAS_Loaded && filePath == _filePath) {
        pause();
        rewind();
    } else {
        // Dropped first, so a failed create leaves the channel with no player rather than the old
        // file's.
        _player.reset();
        _filePath = filePath;
        makePlayer();
    }
    if (_player != nullptr) {
        // Muted, the track restarted by a second load stays silent.
        _player->setVolume(_mute ? 0.0f : _volume);
        // Settings stored while no player existed reach the new one here.
        _player->setNumberOfLoops(_numberOfLoops);
    }
    _state = kLAS_Loaded;
}

void TALongAudioSource::makePlayer() {
    const std::string path = TAUtilities::fullPathFromRelativePath(_filePath);
    std::string error;
    _player = host::MusicPlayer::create(path, _outputDevice, mainThreadPost(), &error);
    if (_player == nullptr) {
        // With no output at all, the engine has said already that sound is off.
        if (_outputDevice != nullptr) {
            host::platformLog("TALongAudioSource: cannot play %s: %s", path.c_str(), error.c_str());
        }
        return;
    }
    _player->prepareToPlay();
    _player->setDelegate(this);
    // The delegate hears of each new player, not of a reload of the same file.
    if (_delegate != nullptr) {
        _delegate->taAudioSourceFileDidChange(this);
    }
}

void TALongAudioSource::play() {
    // A disabled channel ignores play and keeps its flags, so turning it back on does not start
    // it.
    if (!_enabled) {
        return;
    }
    // Clears any pause the manager recorded on resign, so that record cannot restart the channel
    // later.
    systemPaused = false;
    _paused = false;
    _stopped = false;
    if (_player != nullptr) {
        _player->play();
    }
}

void TALongAudioSource::stop() {
    _paused = false;
    _stopped = true;
    if (_player != nullptr) {
        _player->stop();
    }
}

void TALongAudioSource::pause() {
    _paused = true;
    if (_player != nullptr) {
        _player->pause();
    }
}

void TALongAudioSource::rewind() {
    _paused = false;
    if (_player != nullptr) {
        _player->setCurrentTime(0.0);
        _player->play();
    }
    _stopped = false;
}

void TALongAudioSource::resume() {
    // After stop, resume does nothing; only play or rewind starts a stopped channel.
    if (_stopped) {
        return;
    }
    _paused = false;
    if (_player != nullptr) {
        _player->play();
    }
}

bool TALongAudioSource::isPlaying() const {
    return _state == kLAS_Loaded && _player != nullptr && _player->isPlaying();
}

void TALongAudioSource::setVolume(float volume) {
    _volume = volume;
    // Always stored; applied now only when the channel is loaded, unmuted and has a player, and
    // otherwise by the next load or unmute.
    if (_state == kLAS_Loaded && !_mute && _player != nullptr) {
        _player->setVolume(volume);
    }
}

void TALongAudioSource::setMute(bool muted) {
    if (muted == _mute) {
        return;
    }
    if (_player != nullptr) {
        // Muting zeroes the player's volume rather than pausing it, so the track keeps moving;
        // unmuting restores the stored volume.
        _player->setVolume(muted ? 0.0f : _volume);
    }
    _mute = muted;
}

void TALongAudioSource::setEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    if (!enabled) {
        // Turning off pauses and rewinds to 0; turning on again leaves the channel paused until
        // play or resume.
        pause();
        if (_player != nullptr) {
            _player->setCurrentTime(0.0);
        }
    }
}

void TALongAudioSource::setNumberOfLoops(int loops) {
    if (_player != nullptr) {
        _player->setNumberOfLoops(loops);
    }
    _numberOfLoops = loops;
}

void TALongAudioSource::musicPlayerDidFinishPlaying(host::MusicPlayer&) {
    if (_delegate != nullptr) {
        _delegate->taAudioSourceDidFinishPlaying(this);
    }
}

void TALongAudioSource::musicPlayerBeginInterruption(host::MusicPlayer&, bool wasPlaying) {
    _playingWhenInterrupted = wasPlaying;
}

void TALongAudioSource::musicPlayerEndInterruption(host::MusicPlayer& player) {
    // Only what the interruption cut off plays again, not music paused before it.
    if (!_playingWhenInterrupted) {
        return;
    }
    _playingWhenInterrupted = false;
    // Music does not come back when the manager's flag, as setMode last set it, says music may not
    // play.
    if (_backgroundMusic && !TAAudioManager::sharedManager()->willPlayBackgroundMusic()) {
        return;
    }
    player.play();
}

}  // namespace TesseraAudio
