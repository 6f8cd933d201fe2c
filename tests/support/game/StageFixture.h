#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/AbstractScene.h"
#include "game/CourseTable.h"
#include "support/game/GameFixture.h"

class Chara;

namespace tessera {
class Sprite;
}

namespace testing_support {

// One stage of the game, entered straight as its card hands over to it and
// played frame by frame: touches at points of the design resolution, frames
// counted from the stage's entry, and what it did read from the event log
// ("act", "knock", "rank", "card", ...).
//
// The stages come from the game's own course table unless a test names
// another (the test stages, for the scene base's own tests).
class StageFixture : public GameFixture {
protected:
    // The game launched on `device()` with its title up.
    void SetUp() override;
    // The phone the game runs on: the 4-inch one unless a test says otherwise.
    virtual const host::DeviceProfile& device() const;

    // The table the stages are entered from, and the courses played.
    void useCourses(const CourseTable& table);

    // The stage's scene made and run, in the frame run next; the stage's
    // frames count from that frame. Null when the stage has no scene.
    AbstractScene* enterStage(kStage stage);
    template <class Stage>
    Stage* enterStage(kStage stage) {
        return dynamic_cast<Stage*>(enterStage(stage));
    }
    // The screen the director runs, as a stage.
    AbstractScene* runningStage() const;
    template <class Stage>
    Stage* running() const {
        return dynamic_cast<Stage*>(runningStage());
    }

    // Frames since the stage entered.
    int64_t stageFrames() const { return frame() - entered; }
    void runUntilStageFrame(int64_t frames);
    // The first stage frame, within the limit, after which `done` holds; the
    // current one when it holds already.
    int64_t firstStageFrameWhen(const std::function<bool()>& done, int limit = 800);
    // Runs until the running stage's counter reads `frames`: a touch then
    // lands while it does. False when it never comes to read it.
    bool runUntilCounterReads(int frames, int limit = 1500);

    // A tap on the point: down before the next frame, up before the one after.
    void touch(const tessera::Vec2& point) { tap(point); }
    // A tap on the middle of the character's picture.
    void touch(Chara* chara) { tap(middleOf(chara)); }
    static tessera::Vec2 middleOf(Chara* chara);
    // The running stage's culprit, wherever it stands among its nodes; null
    // while it has none.
    Chara* culprit() const;

    std::vector<LoggedEvent> acts() const { return loggedEvents("act"); }
    std::vector<LoggedEvent> knocks() const { return loggedEvents("knock"); }
    std::vector<LoggedEvent> ranks() const { return loggedEvents("rank"); }
    // The stage's one rank is E, with no points and the stage not cleared,
    // and its culprit's knock the only one.
    void expectRankEAndOneKnock(kStage stage) const;
    // The rank pictures the running stage shows.
    std::vector<tessera::Sprite*> rankPictures() const;

    // The frame in which the stage entered.
    int64_t entered = 0;

private:
    const CourseTable* _courses = nullptr;
};

}  // namespace testing_support
