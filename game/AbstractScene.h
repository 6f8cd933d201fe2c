#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/PlayState.h"
#include "tessera/2d/Layer.h"
#include "tessera/foundation/Size.h"

namespace tessera {
class Animate;
class EventListenerTouchOneByOne;
class LayerColor;
class Menu;
class Scene;
class Sprite;
}  // namespace tessera

class AppDelegate;
class Chara;

// The layer every screen of the game is built on, the only child of its
// scene: the chrome (white background, the logo and two white overlays for a
// stage's end, the bottom bar with the home button and a banner), the touch
// listener, the hit mark, and for the stages the reaction frame counter, its
// rank and points, and the end of the stage that hands over to the next
// scene.
class AbstractScene : public tessera::Layer {
public:
    ~AbstractScene() override;

    // Builds the chrome. Subclasses call it first and fail when it fails.
    bool init() override;
    // Registers the touch listener once entered.
    void onEnter() override;
    // Stops everything the layer has scheduled and detaches it from its scene.
    void onExit() override;

    // Shows the hit mark at the touch.
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;
    void onTouchMoved(tessera::Touch* touch, tessera::Event* event) override;
    void onTouchEnded(tessera::Touch* touch, tessera::Event* event) override;
    void onTouchCancelled(tessera::Touch* touch, tessera::Event* event) override;

    virtual void setupEvents();
    virtual void onClickHome(tessera::Ref* sender);

    // Knocks the character away; a culprit ends the stage at once. True for
    // the culprit.
    bool hitChara(Chara* chara);
    // Scheduled every frame once the bad act has begun: counts the time since
    // in sixtieths of a second, the frames of a 60 a second display.
    void countFrame(float dt);
    // Sets the rank and adds its points to the course.
    void gradeReaction(int frames);
    // The end of the stage, by the culprit's touch or by the time limit.
    void finishOnLongTimePassed(float dt);
    void fadeOutBgm(float dt);

    // The screen's own touch listener while the dispatcher holds it, else null.
    const tessera::EventListenerTouchOneByOne* getTouchListener() const { return _sceneTouchListener; }
    // -1 until the bad act begins.
    int32_t getFrameCounter() const { return _frameCounter; }
    int32_t getGradeIndex() const { return _gradeIndex; }
    kStage getStage() const { return _stage; }

protected:
    // A stage's time limit unless its own differs.
    static constexpr float kTimeLimitSeconds = 10.0f;
    // How the touch walk treats the node of the character it hits.
    enum class OnHit { KeepActions, StopActions };

    AbstractScene() = default;

    // The stage kit: what every stage does the same way.

    // The bad act begins: the frame counter counts from the next frame on and
    // the stage ends after the time limit unless the culprit is touched first.
    void startAct(float timeLimitSeconds = kTimeLimitSeconds);
    // Its two halves, for a stage whose counter and limit start apart.
    void startFrameCounter();
    void startTimeLimit(float seconds);
    // A stage's touch: the characters tested in the stage's order, the first
    // hit only. It shows the hit mark, stops the node's actions when asked,
    // knocks the character away and, for the culprit, stops the counter.
    // Returns the character hit, or null.
    Chara* touchFirstHit(tessera::Touch* touch, tessera::Event* event, const std::vector<Chara*>& order,
                         OnHit onHit);
    // The layer's characters tagged `first` to `last`, in that order, as its
    // child-by-tag lookup finds them.
    std::vector<Chara*> charasTagged(int first, int last) const;
    // The node's characters with the tags, in the tags' order; a tag no
    // character has is passed over.
    static std::vector<Chara*> charasTagged(const tessera::Node* parent, std::initializer_list<int> tags);
    // The offset on the 960-wide screen, 0 on the 1136-wide one: positions
    // that the narrower screen shifts.
    float narrowScreenOffset(float offset) const;
    // A picture at the position added to the layer; null, logged by the
    // texture cache, when the file is missing.
    tessera::Sprite* addPicture(const std::string& image, const tessera::Vec2& position, int z);
    // Whether every picture loads, each missing one logged by the texture
    // cache: a stage that makes its characters after init checks them there,
    // so that it is never left without the one that ends it.
    static bool picturesLoad(std::initializer_list<const char*> images);
    // The pictures shown in turn on a sprite, each for the seconds, the whole
    // `loops` times; a picture that is missing is logged and left out.
    static tessera::Animate* animationOf(const std::vector<const char*>& pictures, float secondsEach,
                                         unsigned int loops = 1);
    // Draws the stage end's white overlay and logo at the global z order, for
    // a stage whose content draws above the chrome.
    void setEndGlobalZOrder(float globalZOrder);
    // Takes every listener away from the event dispatcher but its own
    // internal ones: the stage's touch listener, the menus' and any other.
    // The stage forgets its listener then, so that its end does not hand the
    // freed listener to the dispatcher again.
    void removeAllEventListeners();

    // False once the player has gone back to the title from the course this
    // screen belongs to: its pending callbacks then leave the scene and the
    // play state alone.
    bool belongsToCurrentSession() const;

    // A new scene with the screen as its only child; null for no screen.
    static tessera::Scene* sceneHolding(AbstractScene* screen);

    tessera::EventListenerTouchOneByOne* _sceneTouchListener = nullptr;
    tessera::Size _winSize;
    tessera::Menu* _homeMenu = nullptr;
    tessera::LayerColor* _upperOverlay = nullptr;
    tessera::LayerColor* _lowerOverlay = nullptr;
    tessera::Sprite* _logo = nullptr;
    AppDelegate* _appDelegate = nullptr;
    kStage _stage{};
    int32_t _frameCounter = -1;
    // Scheduler time counted since the counter started.
    double _countedSeconds = 0.0;
    int32_t _gradeIndex = 0;
    // Set before init by the screens that carry the offer-wall banner.
    bool _bannerFlag = false;

private:
    bool addChrome();
    bool addBar();
    void addBanner(tessera::Node* bar);
    void showRank();
    void moveOnToNextScene();

    unsigned int _session = 0;
};
