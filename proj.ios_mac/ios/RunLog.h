#pragma once

// The runner's own entries in the event log: the launch, with the screen and
// the design resolution the game chose, then every change of running scene.
class RunLog {
public:
    RunLog() = default;
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Records the launch and from now on watches the running scene after every frame.
    void start();

private:
    void noteSceneChange();

    int _observer = 0;
    // Scenes are told apart by their object id, which is never reused.
    unsigned int _sceneId = 0;
};
