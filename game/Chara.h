#pragma once

#include <string>

#include "tessera/2d/Node.h"

namespace tessera {
class Sprite;
}

// A touchable character of a stage: a node holding one sprite, hit within a
// box around the sprite, and knocked off the screen ("buttobi") when touched.
// Its content size is the sprite's; its anchor stays at its origin.
class Chara : public tessera::Node {
public:
    // A character with no picture.
    static Chara* create();
    // Null, logged, when the picture cannot be loaded.
    static Chara* create(const std::string& imageName);
    static Chara* create(const std::string& imageName, bool culprit);

    bool init() override;

    // Moves the sprite inside the node.
    void setSpritePosition(const tessera::Vec2& position);
    // Whether the point, in world coordinates as a touch gives it, lies in the
    // box of three quarters of the width and the full height centred on the
    // sprite, edges included.
    bool hitTest(const tessera::Vec2& point);
    // Flies the sprite off the top of the screen, spinning, and counts the
    // knock; only the first call does anything.
    void buttobi();

    // A stage that reuses one character for culprits and bystanders in turn
    // sets and clears the flag, and brings a knocked character back by
    // clearing its knocked and done flags.
    void setCulprit(bool culprit) { _culprit = culprit; }
    void resetKnock();

    tessera::Sprite* getSprite() const { return _sprite; }
    const std::string& getImageName() const { return _imageName; }
    bool isCulprit() const { return _culprit; }
    bool isKnocked() const { return _knocked; }
    // The knock-away flight has ended.
    bool isDone() const { return _done; }

private:
    Chara() = default;

    // Whether the hit box around the sprite's middle, at that world point,
    // lies wholly above the screen.
    bool isAboveTheScreen(const tessera::Vec2& spriteInWorld, float screenHeight) const;

    std::string _imageName;
    tessera::Sprite* _sprite = nullptr;
    bool _culprit = false;
    bool _knocked = false;
    bool _done = false;
    unsigned int _session = 0;
};
