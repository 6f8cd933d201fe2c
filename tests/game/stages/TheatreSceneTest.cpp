/*
 * Tests the theatre stage by entering it through the shared stage fixture, stepping frames, and
 * reading back the scene graph, the logged acts and ranks, and the recorded audio calls. The
 * fixture class adds lookups that the tests reuse: a spectator by tag, which film picture a sprite
 * shows, the sign over a head, and who is whispering. The layout test runs once per stage screen
 * and checks each position against the middle of the window. The other tests count time in frames
 * at 60 per second to time the film, the phone, the whispers and touches.
 */
#include "game/stages/TheatreScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::childSpritesShowing;
using testing_support::showsPicture;

// The far row's spectators carry tags 0 to 9, and the helpers walk them by tag.
constexpr int kSpectators = 10;
// The near row is plain sprites, so it is found by picture and counted, not looked up by tag.
constexpr int kNearSpectators = 11;
// The sign or whisper is a child of a spectator's sprite under this tag.
constexpr int kSignTag = 100;

// The stage's pictures: the film 600 x 300, a spectator 80 wide, a near
// spectator 92 wide.
constexpr float kFilmHeight = 300.0f;
// This gives the far row's step of 1.7 * 80 - 50 = 86 per seat.
constexpr float kSpectatorWidth = 80.0f;
// This gives a step of 1.7 * 92 - 50 = 106.4, which is not exact in floats, so the near row is
// checked with a tolerance.
constexpr float kNearSpectatorWidth = 92.0f;

class TheatreSceneTest : public testing_support::StageFixture {
protected:
    TheatreScene* enterTheatre() { return enterStage<TheatreScene>(kStageTheatre); }

    static Chara* spectator(TheatreScene* stage, int tag) {
        // The cast yields null if the child with that tag is not a Chara; the layout test asserts
        // against that.
        return dynamic_cast<Chara*>(stage->getChildByTag(tag));
    }

    // The film picture, 1 to 4, that the sprite shows; 0 for none of them.
    static int filmPicture(const tessera::Sprite* sprite) {
        // Names are built as "mov0" plus a digit, so only pictures 1 to 4 are recognised.
        for (int picture = 1; picture <= 4; ++picture) {
            if (showsPicture(sprite, "mov0" + std::to_string(picture) + ".png")) {
                return picture;
            }
        }
        return 0;
    }

    // The sign over the spectator's head, or null.
    static tessera::Sprite* signOver(Chara* spectator) {
        // This searches the Chara's sprite, not the Chara node, and gives null when no child has
        // the tag or it is not a Sprite.
        return dynamic_cast<tessera::Sprite*>(spectator->getSprite()->getChildByTag(kSignTag));
    }

    // The spectators with a whisper over their heads.
    static std::vector<int> whisperers(TheatreScene* stage) {
        std::vector<int> found;
        // Tags come back in ascending order. A spectator counts while any child sprite of hers
        // shows the whisper.
        for (int tag = 0; tag < kSpectators; ++tag) {
            if (!childSpritesShowing(spectator(stage, tag)->getSprite(), "kosokoso.png").empty()) {
                found.push_back(tag);
            }
        }
        return found;
    }

    // The frames a timer of 3, 4 or 5 s waits: it adds up the frames' times
    // in single precision, which may fall a frame short of whole seconds.
    static bool isWaitOfThreeToFiveSeconds(int64_t frames) {
        // For example, 3 s accepts 180 or 181 frames.
        for (int64_t seconds : {3, 4, 5}) {
            if (frames == seconds * 60 || frames == seconds * 60 + 1) {
                return true;
            }
        }
        return false;
    }
};

class TheatreLayoutTest : public testing_support::OnStageScreen<TheatreSceneTest> {};

TEST_P(TheatreLayoutTest, TheFilmHangsOverTwoSlopingRowsOfSpectatorsOneOfThemTheCulprit) {
    TheatreScene* stage = enterTheatre();
    ASSERT_NE(stage, nullptr);
    const float middle = GetParam().width / 2;
    // Checking the director's width ties every expected position to the screen under test.
    ASSERT_EQ(director->getWinSize().width, GetParam().width);

    const std::vector<tessera::Sprite*> backgrounds = childSpritesShowing(stage, "theatreStageBack.png");
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_TRUE(backgrounds[0]->getPosition().equals(tessera::Vec2(middle, 320.0f)));
    EXPECT_EQ(backgrounds[0]->getLocalZOrder(), 1);

    // The steady picture, dimmed, under the one that blinks.
    const std::vector<tessera::Sprite*> film = childSpritesShowing(stage, "mov01.png");
    ASSERT_EQ(film.size(), 2u);
    for (tessera::Sprite* picture : film) {
        // The film's centre sits 50 right of the middle and half its height below the top at 640,
        // so y is 490.
        EXPECT_TRUE(picture->getPosition().equals(tessera::Vec2(middle + 50.0f, 640.0f - kFilmHeight / 2)));
    }
    EXPECT_EQ(film[0]->getLocalZOrder(), 2);
    EXPECT_EQ(film[0]->getOpacity(), 178);
    EXPECT_EQ(film[1]->getLocalZOrder(), 3);
    EXPECT_EQ(film[1]->getOpacity(), 255);

    int culprits = 0;
    for (int tag = 0; tag < kSpectators; ++tag) {
        SCOPED_TRACE(tag);
        Chara* seated = spectator(stage, tag);
        ASSERT_NE(seated, nullptr);
        EXPECT_EQ(seated->getImageName(), "audience.png");
        EXPECT_EQ(seated->getLocalZOrder(), 4 + tag);
        // The Chara node stays at the origin, and the seat is set on its sprite.
        EXPECT_TRUE(seated->getPosition().equals(tessera::Vec2::ZERO));
        const tessera::Vec2 place = seated->getSprite()->getPosition();
        // Tag 0 sits at middle - 410, tag 1 at middle - 324 and tag 9 at middle + 364; y drops 14
        // per seat, from 300 to 174.
        EXPECT_FLOAT_EQ(place.x, middle - 410.0f + (1.7f * kSpectatorWidth - 50.0f) * tag);
        EXPECT_FLOAT_EQ(place.y, 300.0f - 14.0f * tag);
        culprits += seated->isCulprit() ? 1 : 0;
    }
    // Exactly one of the ten is the culprit, whichever seat it is.
    EXPECT_EQ(culprits, 1);

    const std::vector<tessera::Sprite*> nearRow = childSpritesShowing(stage, "audience_r.png");
    ASSERT_EQ(nearRow.size(), static_cast<size_t>(kNearSpectators));
    for (int index = 0; index < kNearSpectators; ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(nearRow[index]->getPosition().x,
                    middle - 560.0f + (1.7f * kNearSpectatorWidth - 50.0f) * index, 0.001f);
        EXPECT_FLOAT_EQ(nearRow[index]->getPosition().y, 200.0f - 14.0f * index);
        // Z orders 15 to 25 put the near row over every far spectator, whose orders run 4 to 13.
        EXPECT_EQ(nearRow[index]->getLocalZOrder(), 15 + index);
    }
    // The phone is the only sound preloaded.
    EXPECT_EQ(audio.callsStartingWith("preloadEffect"),
              std::vector<std::string>({"preloadEffect phone.aif"}));
}

INSTANTIATE_TEST_SUITE_P(Screens, TheatreLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(TheatreSceneTest, TheFilmFlickersAndBothItsPicturesChangeTogetherEveryThreeSeconds) {
    TheatreScene* stage = enterTheatre();
    ASSERT_NE(stage, nullptr);
    const std::vector<tessera::Sprite*> film = childSpritesShowing(stage, "mov01.png");
    ASSERT_EQ(film.size(), 2u);

    std::vector<int64_t> changes;
    // The film starts on picture 1.
    std::vector<int> shown{1};
    int blinks = 0;
    bool wasVisible = film[1]->isVisible();
    while (stageFrames() < 12 * 60) {
        runFrame();
        const int picture = filmPicture(film[1]);
        ASSERT_NE(picture, 0);
        // Both sprites must show the same picture in every frame.
        ASSERT_EQ(filmPicture(film[0]), picture);
        EXPECT_TRUE(film[0]->isVisible());
        blinks += film[1]->isVisible() != wasVisible ? 1 : 0;
        wasVisible = film[1]->isVisible();
        // Only a different picture is recorded, so a draw of the same one leaves no entry.
        if (picture != shown.back()) {
            changes.push_back(stageFrames());
            shown.push_back(picture);
        }
    }
    // The timer of 3 s starts with the first frame and fires every 181
    // frames; a change may draw the picture shown already.
    ASSERT_FALSE(changes.empty());
    for (int64_t change : changes) {
        // Changes fall on frames 1 + 181k, that is 182, 363 or 544 within 12 s.
        EXPECT_EQ((change - 1) % 181, 0) << change;
    }
    // Blink 0.2 s three times: six turns every 0.2 s, for 12 s.
    EXPECT_GE(blinks, 12 * 30 - 10);
}

TEST_F(TheatreSceneTest, ThePhoneRingsThreeToFiveSecondsInAndItsSignFlashesOverTheCulpritUntilTheEnd) {
    TheatreScene* stage = enterTheatre();
    ASSERT_NE(stage, nullptr);
    Chara* ringing = culprit();
    ASSERT_NE(ringing, nullptr);

    // The timer starts on the first frame, so a 3 s wait rings at stage frame 181 or 182.
    const int64_t rung = firstStageFrameWhen([&] { return signOver(ringing) != nullptr; }, 400);
    EXPECT_TRUE(isWaitOfThreeToFiveSeconds(rung - 1)) << rung;
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect phone.aif"}));
    tessera::Sprite* sign = signOver(ringing);
    EXPECT_TRUE(showsPicture(sign, "soundSign.png"));
    EXPECT_TRUE(sign->getPosition().equals(tessera::Vec2(70.0f, 180.0f)));
    EXPECT_EQ(sign->getScale(), 0.5f);
    // The sign starts hidden, and blinking shows it.
    EXPECT_FALSE(sign->isVisible());
    // The counter counts from the next frame on.
    EXPECT_TRUE(acts().empty());
    runFrame();
    ASSERT_EQ(acts().size(), 1u);
    // The act is logged one frame after the ring; subtracting the entry frame turns it into a
    // stage frame.
    EXPECT_EQ(acts()[0].frame - entered, rung + 1);
    EXPECT_EQ(acts()[0].number("stage"), kStageTheatre);

    int turns = 0;
    bool wasVisible = sign->isVisible();
    // The loop runs until the stage logs its rank at the end.
    while (ranks().empty()) {
        runFrame();
        // The same sign stays on the culprit throughout.
        ASSERT_EQ(signOver(ringing), sign);
        turns += sign->isVisible() != wasVisible ? 1 : 0;
        wasVisible = sign->isVisible();
    }
    // Three blinks in 1.9 s, for 10 s.
    EXPECT_GE(turns, 28);
    // The phone plays once and never rings again.
    EXPECT_EQ(audio.callsStartingWith("playEffect phone"),
              std::vector<std::string>({"playEffect phone.aif"}));
}

TEST_F(TheatreSceneTest, SpectatorsWhisperInTurnAtOneIntervalTheFirstOfThemNotTheCulprit) {
    TheatreScene* stage = enterTheatre();
    ASSERT_NE(stage, nullptr);
    const int culpritTag = culprit()->getTag();

    struct Whisper {
        int spectator;
        int64_t shown;
        // A value of -1 means the whisper was still showing when the loop stopped.
        int64_t gone = -1;
    };
    std::vector<Whisper> whispers;
    std::vector<int> before;
    while (stageFrames() < 13 * 60) {
        runFrame();
        const std::vector<int> now = whisperers(stage);
        for (int tag : now) {
            // A tag absent from the previous frame marks a new whisper.
            if (std::find(before.begin(), before.end(), tag) == before.end()) {
                whispers.push_back({tag, stageFrames()});
            }
        }
        for (Whisper& whisper : whispers) {
            if (whisper.gone < 0 && std::find(now.begin(), now.end(), whisper.spectator) == now.end()) {
                whisper.gone = stageFrames();
            }
        }
        before = now;
    }

    ASSERT_GE(whispers.size(), 2u);
    const int64_t interval = whispers[1].shown - whispers[0].shown;
    EXPECT_TRUE(isWaitOfThreeToFiveSeconds(interval)) << interval;
    // The first whisper waits one interval after frame 1; an interval of 240 puts it at frame 241.
    EXPECT_EQ(whispers[0].shown, 1 + interval);
    EXPECT_NE(whispers[0].spectator, culpritTag);
    for (size_t index = 1; index < whispers.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(whispers[index].shown - whispers[index - 1].shown, interval);
        // Spacing stays constant, and the same spectator never whispers twice in a row.
        EXPECT_NE(whispers[index].spectator, whispers[index - 1].spectator);
    }
    for (const Whisper& whisper : whispers) {
        if (whisper.gone >= 0) {
            // A whisper lasts 3.8 s.
            EXPECT_NEAR(whisper.gone - whisper.shown, 228, 2);
        }
    }
}

TEST_F(TheatreSceneTest, AWhisperingSpectatorTouchedFliesOffWithItsWhisper) {
    TheatreScene* stage = enterTheatre();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(runUntil([&] { return !whisperers(stage).empty(); }, 400));
    Chara* whisperer = spectator(stage, whisperers(stage)[0]);
    // The whisper is the first child sprite showing the picture.
    tessera::Sprite* whisper = childSpritesShowing(whisperer->getSprite(), "kosokoso.png")[0];
    EXPECT_EQ(whisper->getTag(), kSignTag);
    EXPECT_TRUE(whisper->getPosition().equals(tessera::Vec2(70.0f, 180.0f)));

    touch(whisperer);
    runFrames(30);

    EXPECT_TRUE(whisperer->isDone());
    // The whisper stays a child of the sprite, so it flies off with her.
    EXPECT_EQ(whisper->getParent(), whisperer->getSprite());
    // After 30 frames her sprite is above the top of the window.
    EXPECT_GT(whisperer->getSprite()->getPosition().y, director->getWinSize().height);
    EXPECT_EQ(game.knockCount, 1);
}

TEST_F(TheatreSceneTest, TheNearRowTheFilmAndTheBackgroundAreNeverHit) {
    TheatreScene* stage = enterTheatre();
    ASSERT_NE(stage, nullptr);
    const tessera::Vec2 nearSpectator = childSpritesShowing(stage, "audience_r.png")[0]->getPosition();
    const tessera::Vec2 film = childSpritesShowing(stage, "mov01.png")[0]->getPosition();
    // This is a fixed point, not taken relative to the middle.
    const tessera::Vec2 background(1000.0f, 400.0f);

    for (const tessera::Vec2& point : {nearSpectator, film, background}) {
        touch(point);
        // No attack sprite appears after any of the three touches.
        EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
    }
    EXPECT_TRUE(knocks().empty());
    EXPECT_EQ(game.knockCount, 0);
}

}  // namespace
