/*
 * Tests how a menu tracks one finger over its items and survives items, or itself, being removed
 * mid-touch, and how it builds and lays out its items. JournalItem appends "name.selected",
 * "name.unselected", "name.activated" and "name.destroyed" to the fixture's shared call list. The
 * recording listener below the menu writes to the same list, so one list shows the order of
 * everything. Each parameterised case builds a menu of A and B inside a parent node, lets arrange
 * change it, then plays a script of touch steps and actions in order. The remaining tests cover
 * create(), horizontal alignment and an item's rectangle.
 */
#include "tessera/2d/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "tessera/2d/MenuItem.h"
#include "tessera/2d/MenuItemSprite.h"

namespace {

using tessera::Menu;
using tessera::MenuItem;
using tessera::Node;
using tessera::Size;
using tessera::Vec2;
using testing_support::ScreenFixture;
using Calls = std::vector<std::string>;

// Notes its selection, its activation and its destruction.
class JournalItem : public MenuItem {
public:
    // The callback captures the raw item pointer and runs the optional onActivated hook before
    // noting the activation. As a result, hooks that remove the item or the menu appear in the
    // order their effects occur.
    static JournalItem* create(const std::string& name, Calls* calls, Vec2 position, Size size) {
        auto* item = new JournalItem(name, calls);
        if (!item->initWithCallback([item](tessera::Ref* sender) {
                if (item->onActivated) {
                    item->onActivated();
                }
                // After the action, which may have removed the item: a callback
                // may still use its sender.
                item->note(sender == item ? "activated" : "activated by another sender");
            })) {
            // On a failed init the item is deleted here and null is returned, so no autoreleased
            // object reaches the caller.
            delete item;
            return nullptr;
        }
        item->setPosition(position);
        item->setContentSize(size);
        item->autorelease();
        return item;
    }

    // The note lets cases see when the last owner has let an item go.
    ~JournalItem() override { note("destroyed"); }

    void selected() override {
        MenuItem::selected();
        note("selected");
    }
    void unselected() override {
        MenuItem::unselected();
        note("unselected");
    }

    // A case sets this to run inside activation, before the activation is noted.
    std::function<void()> onActivated;

private:
    JournalItem(const std::string& name, Calls* calls) : _name(name), _calls(calls) {}
    // The call list belongs to the caller and must outlive the item.
    void note(const char* call) { _calls->push_back(_name + "." + call); }

    std::string _name;
    Calls* _calls;
};

// The menu's origin is the centre of the window, (568, 320): item A spans
// x 418..518 and B x 618..718, both y 295..345. Points below are view
// points, y downwards; the items' rows are at view y 295..345 too.
constexpr float kRowY = 320.0f;
// The centre of A (418..518), the centre of B (618..718), and the gap between them at the menu
// origin.
constexpr float kOnA = 468.0f;
constexpr float kOnB = 668.0f;
constexpr float kBetween = 568.0f;

// What a case works on: a menu of A and B in a parent node in the scene, and
// the calls of the items and of a listener drawn below the menu.
struct MenuScreen {
    Menu* menu = nullptr;
    JournalItem* a = nullptr;
    JournalItem* b = nullptr;
    Node* parent = nullptr;
    Calls* calls = nullptr;
};

struct Step {
    enum class Kind { DOWN, MOVE, UP, CANCEL, DO };
    Kind kind;
    float x = 0.0f;
    float y = kRowY;
    // Steps that share a finger id continue one touch.
    intptr_t finger = 1;
    std::function<void(MenuScreen&)> action = nullptr;
};

// The defaults aim at the items' row with finger 1.
Step down(float x, float y = kRowY, intptr_t finger = 1) {
    return {Step::Kind::DOWN, x, y, finger};
}
Step move(float x, float y = kRowY) {
    return {Step::Kind::MOVE, x, y};
}
Step up(float x, float y = kRowY, intptr_t finger = 1) {
    return {Step::Kind::UP, x, y, finger};
}
Step cancel(float x) {
    return {Step::Kind::CANCEL, x};
}
Step perform(std::function<void(MenuScreen&)> action) {
    // A DO step carries only its action; its coordinates are never read.
    return {Step::Kind::DO, 0.0f, 0.0f, 1, std::move(action)};
}

struct MenuCase {
    const char* name;
    std::function<void(MenuScreen&)> arrange;
    std::vector<Step> script;
    Calls expected;
};

void PrintTo(const MenuCase& menuCase, std::ostream* out) {
    *out << menuCase.name;
}

class MenuTest : public ScreenFixture {
protected:
    MenuScreen buildScreen() {
        MenuScreen screen;
        screen.calls = &calls;
        // The listener is added before the menu, on the scene, so the menu drawn above it gets
        // touches first and the listener receives whatever the menu refuses.
        addRecordingListener("below", scene);
        screen.parent = Node::create();
        scene->addChild(screen.parent);
        screen.a = JournalItem::create("A", &calls, Vec2(-100.0f, 0.0f), Size(100.0f, 50.0f));
        screen.b = JournalItem::create("B", &calls, Vec2(100.0f, 0.0f), Size(100.0f, 50.0f));
        screen.menu = Menu::create(screen.a, screen.b, nullptr);
        screen.parent->addChild(screen.menu);
        // Empties the autorelease pool: from here the menu alone keeps its items.
        step();
        return screen;
    }

    void play(MenuScreen& screen, const std::vector<Step>& script) {
        // Steps run in script order, and a DO step calls its action with the same screen the
        // touches act on.
        for (const Step& step : script) {
            switch (step.kind) {
                case Step::Kind::DOWN:
                    touchDown(step.x, step.y, step.finger);
                    break;
                case Step::Kind::MOVE:
                    touchMove(step.x, step.y, step.finger);
                    break;
                case Step::Kind::UP:
                    touchUp(step.x, step.y, step.finger);
                    break;
                case Step::Kind::CANCEL:
                    touchCancel(step.x, step.y, step.finger);
                    break;
                case Step::Kind::DO:
                    step.action(screen);
                    break;
            }
        }
    }
};

class MenuTouchTest : public MenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTouchTest, FollowsOneFingerFromItemToItem) {
    const MenuCase& c = GetParam();
    MenuScreen screen = buildScreen();
    if (c.arrange) {
        c.arrange(screen);
    }
    play(screen, c.script);
    EXPECT_EQ(calls, c.expected);
}

// Marks cases that have no arrangement.
const auto kNothing = nullptr;

// An item is selected when the finger enters it and unselected when the finger leaves or lifts;
// only a lift over an item activates it. A second finger goes below, because the menu follows one
// touch. Point (518, 295) is A's corner and counts as inside, while 518.5 does not. Moved to -60,
// B spans 458..558 over A's right part, so 500 hits B and 430 hits only A. Items removed mid-touch
// are destroyed without being unselected, and later moves and lifts note nothing for them.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MenuTouchTest,
    ::testing::Values(
        MenuCase{"ReleasedOnTheItemItWasPressedOn", kNothing, {down(kOnA), up(kOnA)},
                 {"A.selected", "A.unselected", "A.activated"}},
        MenuCase{"MovedOutAndBackThenReleasedInsideCallsBackOnce",
                 kNothing,
                 {down(kOnA), move(kBetween), move(kOnA), up(kOnA)},
                 {"A.selected", "A.unselected", "A.selected", "A.unselected", "A.activated"}},
        MenuCase{"MovedOntoAnotherItemActivatesThatOne",
                 kNothing,
                 {down(kOnA), move(kOnB), up(kOnB)},
                 {"A.selected", "A.unselected", "B.selected", "B.unselected", "B.activated"}},
        MenuCase{"ReleasedOffEveryItemActivatesNothing",
                 kNothing,
                 {down(kOnA), move(kBetween), up(kBetween)},
                 {"A.selected", "A.unselected"}},
        MenuCase{"CancelledActivatesNothing", kNothing, {down(kOnA), cancel(kOnA)}, {"A.selected", "A.unselected"}},
        MenuCase{"PressedOffTheItemsGoesToTheListenerBelow",
                 kNothing,
                 {down(kBetween), move(kOnA), up(kOnA)},
                 {"below.began", "below.moved", "below.ended"}},
        MenuCase{"ADisabledItemCannotBeHit", [](MenuScreen& s) { s.a->setEnabled(false); },
                 {down(kOnA), up(kOnA)}, {"below.began", "below.ended"}},
        MenuCase{"AnInvisibleItemCannotBeHit", [](MenuScreen& s) { s.a->setVisible(false); },
                 {down(kOnA), up(kOnA)}, {"below.began", "below.ended"}},
        MenuCase{"ADisabledMenuRefusesTouches", [](MenuScreen& s) { s.menu->setEnabled(false); },
                 {down(kOnA), up(kOnA)}, {"below.began", "below.ended"}},
        MenuCase{"AMenuInAnInvisibleParentRefusesTouches", [](MenuScreen& s) { s.parent->setVisible(false); },
                 {down(kOnA), up(kOnA)}, {"below.began", "below.ended"}},
        MenuCase{"ASecondFingerGoesToTheListenerBelow",
                 kNothing,
                 {down(kOnA, kRowY, 1), down(kOnB, kRowY, 2), up(kOnB, kRowY, 2), up(kOnA, kRowY, 1)},
                 {"A.selected", "below.began", "below.ended", "A.unselected", "A.activated"}},
        MenuCase{"TheEdgesBelongToTheItem",
                 kNothing,
                 {down(518.0f, 295.0f), up(518.0f, 295.0f), down(518.5f, 295.0f), up(518.5f, 295.0f)},
                 {"A.selected", "A.unselected", "A.activated", "below.began", "below.ended"}},
        MenuCase{"OfOverlappingItemsTheLaterChildWins",
                 [](MenuScreen& s) { s.b->setPosition(Vec2(-60.0f, 0.0f)); },
                 {down(500.0f), up(500.0f), down(430.0f), up(430.0f)},
                 {"B.selected", "B.unselected", "B.activated", "A.selected", "A.unselected", "A.activated"}},
        // The selected item must not dangle once it has gone.
        MenuCase{"AllItemsRemovedWhileTracking",
                 kNothing,
                 {down(kOnA), perform([](MenuScreen& s) { s.menu->removeAllChildren(); }), move(kOnB),
                  up(kOnA)},
                 {"A.selected", "A.destroyed", "B.destroyed"}},
        MenuCase{"TheItemRemovedBeforeTheFingerLifts",
                 kNothing,
                 {down(kOnA), perform([](MenuScreen& s) { s.a->removeFromParent(); }), up(kOnA)},
                 {"A.selected", "A.destroyed"}},
        MenuCase{"TheItemRemovedThenTheFingerMovedOntoAnother",
                 kNothing,
                 {down(kOnA), perform([](MenuScreen& s) { s.a->removeFromParent(); }), move(kOnB), up(kOnB)},
                 {"A.selected", "A.destroyed", "B.selected", "B.unselected", "B.activated"}},
        MenuCase{"TheItemRemovingItselfInItsCallback",
                 [](MenuScreen& s) {
                     JournalItem* a = s.a;
                     // A removes itself before its activation is noted, yet "A.activated" still
                     // comes before "A.destroyed", because A lives until its callback finishes.
                     // The second tap then finds no A and goes below.
                     a->onActivated = [a] { a->removeFromParent(); };
                 },
                 {down(kOnA), up(kOnA), down(kOnA), up(kOnA)},
                 {"A.selected", "A.unselected", "A.activated", "A.destroyed", "below.began", "below.ended"}},
        // The menu lives until its handler returns; its exit unselects the item
        // a second time.
        MenuCase{"TheMenuRemovingItselfInTheCallback",
                 [](MenuScreen& s) {
                     Menu* menu = s.menu;
                     // Expected order: unselected on release, unselected again by the menu's exit
                     // inside the hook, then the activation note, and only then are both items
                     // destroyed.
                     s.a->onActivated = [menu] { menu->removeFromParent(); };
                 },
                 {down(kOnA), up(kOnA), down(kOnA), up(kOnA)},
                 {"A.selected", "A.unselected", "A.unselected", "A.activated", "A.destroyed", "B.destroyed",
                  "below.began", "below.ended"}},
        MenuCase{"TheMenuLeavingWhileTracking",
                 kNothing,
                 {down(kOnA), perform([](MenuScreen& s) { s.menu->removeFromParent(); }), up(kOnA)},
                 {"A.selected", "A.unselected", "A.destroyed", "B.destroyed"}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// create takes a list that ends at the first null, so c is ignored and keeps no parent. Items get
// z orders 0 and 1 in argument order, and the menu sits at the window centre with the window's
// size.
TEST_F(MenuTest, CreateTakesTheItemsUpToTheFirstNullAndCentresTheMenu) {
    auto* a = JournalItem::create("A", &calls, Vec2(), Size());
    auto* b = JournalItem::create("B", &calls, Vec2(), Size());
    auto* c = JournalItem::create("C", &calls, Vec2(), Size());
    Menu* menu = Menu::create(a, b, nullptr, c);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildren().at(0), a);
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(b->getLocalZOrder(), 1);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_TRUE(menu->getPosition().equals(Vec2(568.0f, 320.0f)));
    EXPECT_TRUE(menu->getContentSize().equals(Size(1136.0f, 640.0f)));
    EXPECT_TRUE(menu->isCascadeOpacityEnabled());
    EXPECT_TRUE(menu->isCascadeColorEnabled());
    EXPECT_TRUE(menu->isEnabled());

    // An empty argument list and a lone null both give an empty menu.
    for (Menu* empty : {Menu::create(), Menu::create(nullptr)}) {
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->getChildrenCount(), 0u);
    }
}

TEST_F(MenuTest, AlignsItsItemsInARowCentredOnItsOrigin) {
    auto* a = JournalItem::create("A", &calls, Vec2(), Size(100.0f, 10.0f));
    auto* b = JournalItem::create("B", &calls, Vec2(), Size(50.0f, 10.0f));
    auto* c = JournalItem::create("C", &calls, Vec2(), Size(100.0f, 10.0f));
    Menu* menu = Menu::create(a, b, c, nullptr);
    // Widths 100, 50 and 100 with padding 5 make a row 260 wide starting at -130. The centres fall
    // at -130 + 50 = -80, -130 + 105 + 25 = 0, and 80.
    menu->alignItemsHorizontallyWithPadding(5.0f);
    EXPECT_TRUE(a->getPosition().equals(Vec2(-80.0f, 0.0f)));
    EXPECT_TRUE(b->getPosition().equals(Vec2(0.0f, 0.0f)));
    EXPECT_TRUE(c->getPosition().equals(Vec2(80.0f, 0.0f)));

    b->setScale(2.0f);
    // Scale counts toward the width, so B becomes 100 wide. Centres at ±105 show a default padding
    // of 5: the row is 310 wide starting at -155, so A sits at -105.
    menu->alignItemsHorizontally();
    EXPECT_TRUE(a->getPosition().equals(Vec2(-105.0f, 0.0f)));
    EXPECT_TRUE(b->getPosition().equals(Vec2(0.0f, 0.0f)));
    EXPECT_TRUE(c->getPosition().equals(Vec2(105.0f, 0.0f)));

    // Only called: with no items to place, alignment must simply return.
    Menu::create()->alignItemsHorizontally();
}

TEST_F(MenuTest, AnItemsRectangleIsInItsParentsSpace) {
    auto* item = JournalItem::create("A", &calls, Vec2(10.0f, 20.0f), Size(100.0f, 50.0f));
    const tessera::Rect rect = item->rect();
    // rect() uses the position, the size and the centre anchor: (10 - 50, 20 - 25) = (-40, -5),
    // 100 × 50.
    EXPECT_TRUE(rect.equals(tessera::Rect(-40.0f, -5.0f, 100.0f, 50.0f)));
    item->activate();
    item->setEnabled(false);
    // The second activate is on a disabled item, so only the first reaches the callback.
    item->activate();
    EXPECT_EQ(calls, Calls({"A.activated"})) << "a disabled item is not activated";
}

}  // namespace
