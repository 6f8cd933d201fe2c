#pragma once

#include "tessera/foundation/Ref.h"

namespace tessera {

class Scheduler;

// Base of everything in the scene graph.
class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    virtual bool init();

    // Entering and leaving the running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops everything the node has scheduled.
    virtual void cleanup();

    bool isRunning() const { return _running; }

    void unscheduleUpdate();
    Scheduler* getScheduler() const { return _scheduler; }

protected:
    Node();

    Scheduler* _scheduler;
    bool _running = false;
};

}  // namespace tessera
