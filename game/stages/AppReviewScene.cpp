/*
 * Runs the review stage as a chain of action callbacks. init places the small phone in view and
 * the large phone kSlide below its resting place. onEnter slides the small phone down and out
 * after 1 s; swapPhones then removes it and slides the large phone up. Last, showComments shuffles
 * comments 1 to 4 into four slots. Each comment is a Chara child of the large phone, tagged with
 * its slot. Only comment 2 is created as the culprit: it starts the time limit and, once settled,
 * the frame counter.
 */
#include "game/stages/AppReviewScene.h"

#include <string>
#include <utility>

#include "game/Chara.h"
#include "game/Randomness.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Log.h"

namespace {

constexpr const char* kSmallPhonePicture = "smallSp.png";
constexpr const char* kLargePhonePicture = "largeSp.png";
const tessera::Color4B kWhite(255, 255, 255, 255);

const tessera::Vec2 kSmallPhoneOffset(75.0f, -100.0f);
const tessera::Vec2 kLargePhoneOffset(170.0f, -142.0f);
// The phones slide this far, below the screen and back.
const tessera::Vec2 kSlide(0.0f, 1000.0f);
constexpr float kSmallPhoneWaits = 1.0f;
constexpr float kPhoneSlideSeconds = 0.4f;

// Comment 2 is the culprit's; each comment slides in 0.2 s after the one
// before, for 0.2 s.
constexpr int kComments = 4;
constexpr int kCulpritComment = 2;
constexpr float kCommentInterval = 0.2f;
constexpr float kCommentSlideSeconds = 0.2f;
// A comment's x in the phone's space is 281 on both screens: the middle less
// 287, shifted 88 on the narrow screen. Slot i stacks down from the top at
// H - 30 - (i + 1) x its height + 650.
constexpr float kCommentLeftOfMiddle = 287.0f;
constexpr float kNarrowScreenCommentShift = 88.0f;
constexpr float kCommentTopMargin = 30.0f;
constexpr float kCommentRise = 650.0f;

std::string commentPicture(int number) {
    return "comment" + std::to_string(number) + ".png";
}

}  // namespace

AppReviewScene* AppReviewScene::create() {
    auto* layer = new AppReviewScene();
    return tessera::autoreleaseIfInitialised(layer, layer->init());
}

tessera::Scene* AppReviewScene::createScene() {
    return sceneHolding(create());
}

bool AppReviewScene::init() {
    if (!AbstractScene::init()) {
        return false;
    }
    _stage = kStageReview;
    addChild(tessera::LayerColor::create(kWhite, _winSize.width, _winSize.height));
    const tessera::Vec2 middle(_winSize.width / 2, _winSize.height / 2);
    // The large phone starts 1000 below its place; swapPhones adds kSlide to bring it up into
    // view.
    _largePhone = addPicture(kLargePhonePicture, middle + kLargePhoneOffset - kSlide, 0);
    _smallPhone = addPicture(kSmallPhonePicture, middle + kSmallPhoneOffset, 0);
    if (_largePhone == nullptr || _smallPhone == nullptr ||
        !picturesLoad({"comment1.png", "comment2.png", "comment3.png", "comment4.png"})) {
        tessera::log("AppReviewScene: the stage's pictures are missing");
        return false;
    }
    return true;
}

void AppReviewScene::onEnter() {
    AbstractScene::onEnter();
    _smallPhone->runAction(tessera::Sequence::create(
        tessera::DelayTime::create(kSmallPhoneWaits),
        tessera::MoveTo::create(kPhoneSlideSeconds, _smallPhone->getPosition() - kSlide),
        tessera::CallFunc::create([this] { swapPhones(); })));
}

void AppReviewScene::swapPhones() {
    _smallPhone->removeFromParent();
    // Cleared so that no later code reaches the removed phone through this member.
    _smallPhone = nullptr;
    _largePhone->runAction(tessera::Sequence::create(
        tessera::MoveTo::create(kPhoneSlideSeconds, _largePhone->getPosition() + kSlide),
        tessera::CallFunc::create([this] { showComments(); })));
}

void AppReviewScene::showComments() {
    int order[kComments] = {1, 2, 3, 4};
    for (int slot = 0; slot < kComments; ++slot) {
        // Each slot swaps with a slot drawn at random. For example, from {1, 2, 3, 4} a first draw
        // of 2 gives {3, 2, 1, 4}, and later slots keep swapping.
        std::swap(order[slot], order[randomNumber() % kComments]);
    }
    for (int slot = 0; slot < kComments; ++slot) {
        slideInComment(slot, order[slot]);
    }
}

void AppReviewScene::slideInComment(int slot, int number) {
    const bool isCulprit = number == kCulpritComment;
    Chara* comment = Chara::create(commentPicture(number), isCulprit);
    if (isCulprit) {
        // The time limit starts as soon as the culprit comment is created, before it has slid in;
        // the frame counter waits until it settles.
        startTimeLimit(kTimeLimitSeconds);
    }
    comment->setTag(slot);
    const float x = _winSize.width / 2 - kCommentLeftOfMiddle + narrowScreenOffset(kNarrowScreenCommentShift);
    const float height = comment->getSprite()->getContentSize().height;
    // Positions are in the large phone's space. With a height of 1136 and a comment 100 high, slot
    // 0 sits at y = 1136 - 30 - 100 + 650 = 1656 and slot 1 sits 100 lower.
    const tessera::Vec2 place(x, _winSize.height - kCommentTopMargin - (slot + 1) * height + kCommentRise);
    // Each comment starts 1000 below its place and rises after slot × 0.2 s; slot 3 waits 0.6 s
    // and settles at 0.8 s.
    comment->setSpritePosition(place - kSlide);
    _largePhone->addChild(comment);
    tessera::Sequence* slide =
        tessera::Sequence::create(tessera::DelayTime::create(slot * kCommentInterval),
                                  tessera::MoveTo::create(kCommentSlideSeconds, place));
    if (isCulprit) {
        // The reaction counts from the moment the comment has settled.
        slide = tessera::Sequence::create(slide, tessera::CallFunc::create([this] { startFrameCounter(); }));
    }
    comment->getSprite()->runAction(slide);
}

bool AppReviewScene::onTouchBegan(tessera::Touch* touch, tessera::Event* event) {
    // The tags are slot numbers, not comment numbers, so the culprit's place in the test order
    // follows the shuffle.
    touchFirstHit(touch, event, charasTagged(_largePhone, {0, 1, 2, 3}), OnHit::KeepActions);
    return true;
}
