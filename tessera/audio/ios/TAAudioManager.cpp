/*
 * Keeps one process-wide audio manager behind a mutex: it owns the OpenAL effects engine and two
 * long-audio channels, maps the chosen mode to an audio session category, and passes mute and
 * enable to all of them. It is made on the first sharedManager call, or on a thread that
 * initAsynchronously starts; end joins that thread before releasing the manager. As the session's
 * delegate it detaches and restores the OpenAL context across interruptions, and when asked it
 * follows the application's resign and become-active notifications to stop and restore the
 * channels. The state goes Uninitialised, then Initialising for an asynchronous start, then
 * Initialised, and back to Uninitialised on end.
 */
#include "tessera/audio/ios/TAAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "host/app/NotificationCenter.h"
#include "tessera/audio/ios/TAAsynchInitialiser.h"
#include "tessera/audio/ios/TAAudioNotifications.h"
#include "tessera/audio/ios/TASoundEngine.h"

namespace TesseraAudio {

namespace {

// With these two values a session that refuses activation is tried 11 times, the first at once and
// then ten more half a second apart, about five seconds in all.
constexpr int kActivationRetries = 10;
constexpr double kActivationRetrySeconds = 0.5;

std::mutex& managerMutex() {
    // Allocated once and never freed, so the mutex still exists when end runs late at program
    // exit.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

TAAudioManager* s_sharedManager = nullptr;
// The mode the next manager is made in, changed by configure under the mutex.
int s_configuredMode = TAAudioManager::kAMM_FxPlusMusicIfNoOtherAudio;
// Atomic so that initAsynchronously can claim the Initialising state without the mutex, and
// sharedManagerState can read it from any thread.
std::atomic<int> s_state{TAAudioManager::kAMStateUninitialised};
// The thread of an asynchronous start, until the manager ends.
std::thread* s_initialiserThread = nullptr;

}  // namespace

TAAudioManager* TAAudioManager::sharedManager() {
    TAAudioManager* made = nullptr;
    {
        std::lock_guard<std::mutex> lock(managerMutex());
        // The lock makes only one construction, so a main-thread call racing the asynchronous
        // start gets the same manager.
        if (s_sharedManager != nullptr) {
            return s_sharedManager;
        }
        made = s_sharedManager = new TAAudioManager(s_configuredMode);
        s_state = kAMStateInitialised;
    }
    // Outside the lock, so that an observer may ask for the manager.
    host::NotificationCenter::defaultCenter().postNotification(kTAN_AudioManagerInitialised);
    return made;
}

int TAAudioManager::sharedManagerState() {
    return s_state;
}

void TAAudioManager::configure(int mode) {
    std::lock_guard<std::mutex> lock(managerMutex());
    s_configuredMode = mode;
}

void TAAudioManager::initAsynchronously(int mode) {
    int uninitialised = kAMStateUninitialised;
    // Only a call that finds the state Uninitialised starts a thread; later calls, and calls after
    // a synchronous creation has set Initialised, return at once.
    if (!s_state.compare_exchange_strong(uninitialised, kAMStateInitialising)) {
        return;
    }
    configure(mode);
    // Kept so that end can join it; the thread only calls sharedManager.
    s_initialiserThread = new std::thread([] { TAAsynchInitialiser().main(); });
}

void TAAudioManager::end() {
    // Joined before the lock is taken: the thread's sharedManager needs the same mutex, so joining
    // while holding it could wait forever.
    if (s_initialiserThread != nullptr) {
        s_initialiserThread->join();
        delete s_initialiserThread;
        s_initialiserThread = nullptr;
    }
    std::lock_guard<std::mutex> lock(managerMutex());
    if (s_sharedManager != nullptr) {
        s_sharedManager->release();
        s_sharedManager = nullptr;
    }
    // Back to Uninitialised, so that initAsynchronously may start another manager.
    s_state = kAMStateUninitialised;
}

TAAudioManager::TAAudioManager(int mode) : _mode(mode) {
    // The destructor clears this delegate only if it is still this manager.
    host::AudioSession::shared().setDelegate(this);
    setMode(mode);
    // Made before the channels, since each channel plays on the engine's OpenAL device.
    _soundEngine = new TASoundEngine();
    for (int index = 0; index < kChannelCount; ++index) {
        auto* channel = new TALongAudioSource(_soundEngine->openALDevice());
        channel->setBackgroundMusic(index == kMusicChannel);
        _audioSourceChannels.push_back(channel);
    }
    _backgroundMusic = _audioSourceChannels[kMusicChannel];
    // The manager hears when the music finishes, to call the completion listener.
    _backgroundMusic->setDelegate(this);
    // Lets a play that failed for lack of a context restore the session after an interruption.
    host::NotificationCenter::defaultCenter().addObserver(this, kTAN_BadAlContext,
                                                          [this] { badAlContextHandler(); });
}

TAAudioManager::~TAAudioManager() {
    stopBackgroundMusic();
    host::NotificationCenter::defaultCenter().removeObserver(this);
    // The channels' players play on the engine's device: they go first.
    for (TALongAudioSource* channel : _audioSourceChannels) {
        channel->release();
    }
    _soundEngine->release();
    // The session is deactivated only after the channels and the engine are released.
    audioSessionSetActive(false);
    if (host::AudioSession::shared().delegate() == this) {
        host::AudioSession::shared().setDelegate(nullptr);
    }
}

void TAAudioManager::setMode(int mode) {
    _mode = mode;
    // SoloAmbient stays for kAMM_FxPlusMusic and for the default case when no other audio plays;
    // only the other cases replace it.
    host::AudioSessionCategory category = host::AudioSessionCategory::SoloAmbient;
    switch (mode) {
        case kAMM_FxOnly:
            category = host::AudioSessionCategory::Ambient;
            _willPlayBackgroundMusic = false;
            break;
        case kAMM_FxPlusMusic:
            _willPlayBackgroundMusic = true;
            break;
        case kAMM_MediaPlayback:
            category = host::AudioSessionCategory::Playback;
            _willPlayBackgroundMusic = true;
            break;
        case kAMM_PlayAndRecord:
            category = host::AudioSessionCategory::PlayAndRecord;
            _willPlayBackgroundMusic = true;
            break;
        // Mode 2, and any value not listed, negative or above 4, comes here.
        default:
            // Music only where no other application's sound plays now.
            _willPlayBackgroundMusic = !isOtherAudioPlaying();
            // Another application's sound playing: no music, and the same Ambient category as
            // kAMM_FxOnly.
            if (!_willPlayBackgroundMusic) {
                category = host::AudioSessionCategory::Ambient;
            }
            break;
    }
    // The flag above is set whether or not the session accepts the category.
    audioSessionSetCategory(category);
}

bool TAAudioManager::audioSessionSetActive(bool active) {
    return host::AudioSession::shared().setActive(active);
}

bool TAAudioManager::audioSessionSetCategory(host::AudioSessionCategory category) {
    return host::AudioSession::shared().setCategory(category);
}

bool TAAudioManager::isOtherAudioPlaying() const {
    return host::AudioSession::shared().isOtherAudioPlaying();
}

bool TAAudioManager::isDeviceMuted() const {
    // An empty route description counts as muted.
    return host::AudioSession::shared().audioRoute().empty();
}

TALongAudioSource* TAAudioManager::audioSourceForChannel(int index) const {
    // Checked against kChannelCount, so only 0 and 1 give a channel.
    if (index < 0 || index >= kChannelCount) {
        return nullptr;
    }
    return _audioSourceChannels[index];
}

TALongAudioSource* TAAudioManager::audioSourceLoad(const std::string& filePath, int index) {
    TALongAudioSource* channel = audioSourceForChannel(index);
    // An index out of range loads nothing and returns null.
    if (channel != nullptr) {
        channel->load(filePath);
    }
    return channel;
}

void TAAudioManager::preloadBackgroundMusic(const std::string& filePath) {
    _backgroundMusic->load(filePath);
}

void TAAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    _backgroundMusic->load(filePath);
    _backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    // The track is loaded and its loop count set even when muted or music is off, so it is ready
    // for a later play.
    if (_willPlayBackgroundMusic && !_mute) {
        _backgroundMusic->play();
    }
}

void TAAudioManager::stopBackgroundMusic() {
    _backgroundMusic->stop();
}

void TAAudioManager::pauseBackgroundMusic() {
    _backgroundMusic->pause();
}

void TAAudioManager::rewindBackgroundMusic() {
    _backgroundMusic->rewind();
}

void TAAudioManager::resumeBackgroundMusic() {
    // Only paused music resumes: music that was stopped or never played stays silent.
    if (_willPlayBackgroundMusic && !_mute && _backgroundMusic->paused()) {
        _backgroundMusic->resume();
    }
}

bool TAAudioManager::isBackgroundMusicPlaying() const {
    return _backgroundMusic->isPlaying();
}

void TAAudioManager::setMute(bool muted) {
    // A call with the current value returns at once, so a setting made directly on a channel or
    // the engine is overwritten only by a real change.
    if (muted == _mute) {
        return;
    }
    _mute = muted;
    // Reaches the effects engine and both channels, not only the music.
    _soundEngine->setMute(muted);
    for (TALongAudioSource* channel : _audioSourceChannels) {
        channel->setMute(muted);
    }
}

void TAAudioManager::setEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    _soundEngine->setEnabled(enabled);
    for (TALongAudioSource* channel : _audioSourceChannels) {
        channel->setEnabled(enabled);
    }
}

void TAAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener) {
    _backgroundMusicCompletionListener = std::move(listener);
}

void TAAudioManager::taAudioSourceDidFinishPlaying(TALongAudioSource*) {
    if (_backgroundMusicCompletionListener) {
        _backgroundMusicCompletionListener();
    }
}

void TAAudioManager::setResignBehavior(int behavior, bool autoHandle) {
    // Observers are added at most once, however often autoHandle is passed; passing false later
    // does not remove them.
    if (autoHandle && !_isObservingAppEvents) {
        observeApplicationEvents();
        _isObservingAppEvents = true;
    }
    _resignBehavior = behavior;
}

void TAAudioManager::observeApplicationEvents() {
    host::NotificationCenter& center = host::NotificationCenter::defaultCenter();
    center.addObserver(this, host::kApplicationWillResignActiveNotification,
                       [this] { applicationWillResignActive(); });
    center.addObserver(this, host::kApplicationDidBecomeActiveNotification,
                       [this] { applicationDidBecomeActive(); });
    center.addObserver(this, host::kApplicationWillTerminateNotification,
                       [this] { applicationWillTerminate(); });
}

void TAAudioManager::applicationWillResignActive() {
    _resigned = true;
    // Ambient on resign, whatever the mode; setMode puts the mode's own category back when the
    // application becomes active.
    audioSessionSetCategory(host::AudioSessionCategory::Ambient);
    // kAMRBDoNothing leaves the channels as they are.
    if (_resignBehavior == kAMRBStop) {
        for (TALongAudioSource* channel : _audioSourceChannels) {
            channel->stop();
        }
    } else if (_resignBehavior == kAMRBStopPlay) {
        for (TALongAudioSource* channel : _audioSourceChannels) {
            // Records which channels were playing and where, so that become-active restarts only
            // those, from that point.
            channel->systemPaused = channel->isPlaying();
            if (channel->systemPaused) {
                channel->systemPauseLocation = channel->audioSourcePlayer()->currentTime();
            }
            channel->stop();
        }
    }
}

void TAAudioManager::applicationDidBecomeActive() {
    // Only a recorded resign is followed up, so a become-active with no resign before it leaves
    // the mode and the channels alone.
    if (!_resigned) {
        return;
    }
    _resigned = false;
    setMode(_mode);
    // Channels restart only under kAMRBStopPlay and only when the mode now allows music; otherwise
    // their systemPaused marks stay set.
    if (_resignBehavior != kAMRBStopPlay || !_willPlayBackgroundMusic) {
        return;
    }
    for (TALongAudioSource* channel : _audioSourceChannels) {
        if (channel->systemPaused) {
            // Seeks to the position saved on resign, then plays.
            channel->audioSourcePlayer()->setCurrentTime(channel->systemPauseLocation);
            channel->play();
            channel->systemPaused = false;
        }
    }
}

void TAAudioManager::applicationWillTerminate() {
    stopBackgroundMusic();
}

void TAAudioManager::audioSessionInterrupted() {
    // Repeated begin notifications are ignored until the matching resume.
    if (_interrupted) {
        return;
    }
    _interrupted = true;
    audioSessionSetActive(false);
    // The context is detached while the session is inactive; alGetError clears the error state so
    // that a later check does not see a stale error.
    if (alcGetCurrentContext() != nullptr) {
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

void TAAudioManager::audioSessionResumed() {
    if (!_interrupted) {
        return;
    }
    _interrupted = false;
    bool active = audioSessionSetActive(true);
    // A session that never activates costs ten sleeps of 0.5 seconds, about five seconds, before
    // the code gives up on it.
    for (int retry = 0; !active && retry < kActivationRetries; ++retry) {
        host::AudioSession::shared().sleep(kActivationRetrySeconds);
        active = audioSessionSetActive(true);
    }
    // The context comes back whether or not the session did.
    if (alcGetCurrentContext() == nullptr) {
        // The engine's own context comes back, and alGetError again clears any error left over.
        alcMakeContextCurrent(_soundEngine->openALContext());
        alGetError();
    }
}

void TAAudioManager::badAlContextHandler() {
    // Acts only while an interruption is recorded and no context is current; a bad-context report
    // at any other time is ignored.
    if (_interrupted && alcGetCurrentContext() == nullptr) {
        audioSessionResumed();
    }
}

}  // namespace TesseraAudio
