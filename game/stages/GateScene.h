#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
}

class Chara;

// The third stage of the first course: passengers go through a ticket gate
// one after another, and now and then one of them holds a watermelon to the
// reader instead of a ticket card. The player must touch a watermelon
// passenger.
class GateScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static GateScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    // Builds the gate and the front of its cabinet.
    bool init() override;
    // Brings in the first passenger, always a ticket holder.
    void onEnter() override;
    // Brings a knocked ticket holder back once its flight has ended.
    void update(float dt) override;
    // Tests the passenger alone, and only while it is not flying off.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // One passage through the gate, from the upper right to the lower left;
    // as it ends, the next passenger is chosen and sets off.
    void nextPassenger();

    Chara* getPassenger() const { return _passenger; }
    Chara* getGate() const { return _gate; }
    Chara* getGateFront() const { return _gateFront; }

private:
    GateScene() = default;

    bool addGate();
    bool addPassenger();
    void showGate(const char* picture);
    void choosePassenger();

    Chara* _passenger = nullptr;
    Chara* _gate = nullptr;
    Chara* _gateFront = nullptr;
    // The counter and the limit start with the first watermelon, once.
    bool _started = false;
};
