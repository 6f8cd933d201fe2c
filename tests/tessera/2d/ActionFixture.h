#pragma once

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "tessera/2d/Action.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"

namespace testing_support {

// A running scene holding one node, held by the scene alone, and a frame
// counter for timelines.
//
// Frames are numbered from the end of the set-up: frame 1 is the first main-
// loop step after it, so an action run during the set-up or the test body
// steps first in frame 1, with the start state and no time counted. Frame k
// then counts the deltas of frames 2 to k: 1/60 s ticks in whole
// microseconds, 16666 or 16667 us each, turned into single precision by the
// director.
class ActionFixture : public EngineFixture {
public:
    // Runs the action on the node and watches it: the frame in which it is
    // stopped is noted as "done@<frame>".
    void run(tessera::Action* action, tessera::Node* target = nullptr);
    // A call-function action that notes "<name>@<frame>".
    tessera::CallFunc* note(const std::string& name);

    // One frame of one tick.
    void nextFrame();
    // One frame whose delta is exactly `microseconds` (binary fractions of a
    // second give exact single-precision deltas).
    void nextFrameOf(int microseconds);
    void runUntil(int lastFrame);
    // Lets the autorelease pool go, so reference counts show only real owners.
    void drainPool();

    int frame = 0;
    std::vector<std::string> events;
    tessera::Scene* scene = nullptr;
    tessera::Node* node = nullptr;

protected:
    void SetUp() override;
    void TearDown() override;

private:
    void noteStoppedActions();

    std::vector<tessera::Action*> _watched;
};

}  // namespace testing_support
