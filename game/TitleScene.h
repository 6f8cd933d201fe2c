#pragma once

#include <cstdint>

#include "game/AbstractScene.h"

namespace tessera {
class FiniteTimeAction;
class MenuItemSprite;
class Node;
class Scene;
}  // namespace tessera

// The screen the game starts on and comes back to. Its pages are plain nodes
// that slide over each other: the title page (title picture, start sign,
// promotion buttons, the sound and notification switches, share buttons), the
// menu page, the course-selection page that leads into play, the stage
// collection and the help pages. One busy flag keeps a second tap from starting a second slide.
class TitleScene : public AbstractScene {
public:
    enum State : int32_t {
        kStateFadingIn = 1,
        kStateTitleShown = 2,
        kStateMenu = 3,
        kStateLeavingForPlay = 4,
    };

    // Children of the layer, by tag.
    enum Tag : int {
        kTagPromotionMenu = 0,
        kTagSwitchMenu = 1,
        kTagTitlePicture = 2,
        kTagStartSign = 3,
        kTagMenuPage = 4,
        kTagLevelPage = 5,
        kTagFirstCollectionPage = 6,
        kTagFirstHelpPage = 9,
        kTagDepartingChara = 22,
        kTagShareMenu = 23,
    };

    static constexpr int kCollectionPages = 3;
    static constexpr int kHelpPages = 5;

    static TitleScene* create();
    static tessera::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(tessera::Touch* touch, tessera::Event* event) override;

    // Completes the title page once its picture has faded in.
    void didShowTitle();
    // Removes the title page's controls and slides the menu page in.
    void showMenu();
    void showLevel();
    void onClickLevelBack(tessera::Ref* sender);
    // Starts the course given by the sender's tag.
    void onClickLevel(tessera::Ref* sender);
    void onPageSlideFinished();

    void showCollection();
    void showCollectionPage(int course);
    void onClickCollectionBack(tessera::Ref* sender);
    void onClickCollectionPrev(tessera::Ref* sender);
    void onClickCollectionNext(tessera::Ref* sender);
    // Opens the dialog of the sender's stage, a cleared stage's thumbnail.
    void onClickCollectionDetail(tessera::Ref* sender);

    void showHelp();
    void showHelpPage(int page);
    void onClickHelpBack(tessera::Ref* sender);
    void onClickHelpPrev(tessera::Ref* sender);
    void onClickHelpNext(tessera::Ref* sender);

    int32_t getState() const { return _state; }
    bool isBusy() const { return _busy; }
    bool isFirstLaunch() const { return _firstLaunch; }
    tessera::MenuItemSprite* getHouseAdButton() const { return _houseAdButton; }
    tessera::MenuItemSprite* getWallAdButton() const { return _wallAdButton; }

private:
    TitleScene() = default;

    void addPromotionButtons();
    void addSwitches();
    void addShareButtons();
    void removeTitleControls();
    tessera::Node* createMenuPage();
    void toggleSound(tessera::Ref* sender);
    void togglePush(tessera::Ref* sender);
    void leaveForPlay();
    // The menu page and the pages of the tags from `firstTag` on slide
    // vertically by `dy`; the pages arrive in view, or leave and go.
    void openPages(int firstTag, int count, float dy);
    void closePages(int firstTag, int count, float dy);
    // The collection turns `step` courses on, wrapping round.
    void turnCollectionPage(int step, bool backward);
    // The incoming page slides in from the left (`backward`) or the right, the
    // outgoing one out of the other side.
    void swapPages(tessera::Node* incoming, tessera::Node* outgoing, bool backward);
    // A node of the layer slides by the offset in 1 s, then runs `then`.
    void slide(tessera::Node* page, float dx, float dy, tessera::FiniteTimeAction* then = nullptr);
    void slideAndFinish(tessera::Node* page, float dx, float dy);
    void slideAndRemove(tessera::Node* page, float dx, float dy);
    // Where a page rests: the middle of the screen, a little above the bar.
    tessera::Vec2 pageCentre() const;

    int32_t _state = kStateFadingIn;
    bool _firstLaunch = false;
    bool _busy = false;
    // The course whose collection page is in view.
    int32_t _collectionPage = 0;
    tessera::MenuItemSprite* _houseAdButton = nullptr;
    tessera::MenuItemSprite* _wallAdButton = nullptr;
};
