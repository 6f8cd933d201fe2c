#pragma once

#include "game/AbstractScene.h"

namespace tessera {
class Scene;
}

class Chara;

// The first stage of the third course: a man hands out free tissues beside a
// box of them while two young women keep walking past him. Now and then he
// gives one of them none. The player must touch the man once he has refused
// one.
class TissueScene : public AbstractScene {
public:
    // Null, logged, when a picture of the stage is missing.
    static TissueScene* create();
    // The stage in a new scene; null when the stage cannot be made.
    static tessera::Scene* createScene();

    // Builds the man and the box of tissues.
    bool init() override;
    // The two passers-by set off, 2 s apart.
    void onEnter() override;
    // Tests the passers-by and then the man, each on its own: one touch
    // knocks every one of them it hits.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;
    // The man hands a tissue to a passer-by in front of him; the first one
    // he refuses there starts the reaction.
    void update(float dt) override;

    // Starts the endless walk of one passer-by across the screen.
    void nextGirl(Chara* girl);

    Chara* getPasserByA() const { return _girlA; }
    Chara* getPasserByB() const { return _girlB; }
    Chara* getMan() const { return _man; }

private:
    TissueScene() = default;

    bool addBoxAndMan();
    Chara* addPasserBy(const char* image, int tag);
    // The start of a pass: back at the left, as one who gets a tissue or one
    // who does not.
    void dressForPass(Chara* girl);
    bool isBeforeTheMan(const Chara* girl) const;
    // Looks at one passer-by in front of the man; true when the man hands
    // her a tissue.
    bool handsTissueTo(const Chara* girl);
    void showMan(const char* image);
    void onRefusal();

    Chara* _girlA = nullptr;
    Chara* _girlB = nullptr;
    Chara* _man = nullptr;
    bool _counterStarted = false;
};
