#pragma once

#include <string>

#include "support/game/GameFixture.h"

class ResultScene;
class TitleScene;

namespace tessera {
class Node;
}

namespace testing_support {

// The game launched headless for the tests of its screens: the title, its
// pages and the result screen, reached and worked through touches.
class ScreenFixture : public GameFixture {
protected:
    static constexpr int kSlideFrames = 60;

    // Launches the game; unless this is the first launch, the help has been
    // seen before.
    void launchGame(bool firstLaunch = false);

    // The running screen as the title or the result screen, else null.
    TitleScene* title() const;
    ResultScene* result() const;

    // Runs until the title page is complete.
    void waitForTitlePage();
    // The title page tapped beside its buttons, then the menu page's slide.
    void openMenu();
    // Runs until the title's pages have ended their slide.
    void waitForPageSlide();
    // A finger on the point and lifted again, with the frame that sees it lift.
    void press(const tessera::Vec2& point);
    // Presses the middle of the first picture of that file on the running
    // screen (a button's picture).
    void pressPicture(const std::string& fileName);
    // The middle of the first picture of that file on the running screen.
    tessera::Vec2 pictureCentre(const std::string& fileName);
    // The menu page's start button, after its delay, and the level page's slide.
    void openLevelPage();
    // The help's page (0 to 4) on the title, or null.
    tessera::Node* helpPage(int page) const;
    // Presses the middle of the picture of that file on the help's page.
    void pressOnPage(int page, const char* fileName);
    // The result screen entered for a course ended with that grade.
    void enterResult(Level level, int grade);
    // Plays the running course's five test stages, each card tapped to run
    // faster and each culprit touched two frames into its act: rank S every
    // time.
    void playCourseAtRankS();
};

}  // namespace testing_support
