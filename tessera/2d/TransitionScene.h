#pragma once

#include "tessera/2d/Scene.h"

namespace tessera {

// A scene that shows the outgoing and the incoming scene together for a
// while, then hands the incoming one to the director. It takes over the exit
// of the outgoing scene and the entry of the incoming one, which the director
// does not send them itself, and no touch reaches any listener while it runs.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    // The outgoing scene is the director's running scene, or an empty one when
    // nothing runs. False, with a log line, for a null incoming scene or for
    // the running scene itself.
    bool initWithDuration(float duration, Scene* inScene);

    // Puts both scenes back in their plain place and hands over at the next
    // scheduler update.
    void finish();
    void hideOutShowIn();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated) override;

protected:
    TransitionScene() = default;

    // Decides which scene is drawn over the other; the incoming one by default.
    virtual void sceneOrder();

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;

private:
    void setNewScene(float dt);
    void resumeDispatch();

    // Whether this transition holds the dispatch stopped: from its entry to
    // its hand-over or its exit, whichever comes first (a transition switched
    // to from another one never enters; one handing over to another never exits).
    bool _isDispatchSuspended = false;
};

}  // namespace tessera
