#pragma once

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/ios/GLView.h"

namespace tessera {
class EventListenerTouchOneByOne;
class Node;
}  // namespace tessera

namespace testing_support {

// A running scene on a 1136 x 640 GL view over a platform view that draws
// nothing, under the 2-D projection, so nodes that draw no GL of their own can
// be driven by touches at view points (pixels from the top-left corner, y
// downwards) as the phone gives them.
class ScreenFixture : public EngineFixture {
protected:
    void SetUp() override;

    // One finger (id 1 unless given) at a view point.
    void touchDown(float x, float y, intptr_t id = 1);
    void touchMove(float x, float y, intptr_t id = 1);
    void touchUp(float x, float y, intptr_t id = 1);
    void touchCancel(float x, float y, intptr_t id = 1);

    // A one-by-one listener on `node` that claims every touch without
    // swallowing it and notes "<name>.began" and so on in `calls`.
    tessera::EventListenerTouchOneByOne* addRecordingListener(const std::string& name, tessera::Node* node);

    tessera::GLView* view = nullptr;
    tessera::Scene* scene = nullptr;
    std::vector<std::string> calls;
};

}  // namespace testing_support
