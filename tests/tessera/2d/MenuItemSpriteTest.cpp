/*
 * Tests a sprite menu item, using plain nodes of a set size as its images. shown() reports which
 * images are visible, so each case compares one string. The parameterised cases cover rest,
 * selection and disabling, with and without the optional images. The other tests check how the
 * item holds its images as children, replaces them and takes its size, and how a finger on the
 * item inside a menu switches images and calls back.
 */
#include "tessera/2d/MenuItemSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JournalNode.h"
#include "ScreenFixture.h"
#include "tessera/2d/Menu.h"

namespace {

using tessera::MenuItemSprite;
using tessera::Node;
using tessera::Size;
using tessera::Vec2;
using testing_support::Journal;
using testing_support::JournalNode;

// Makes an empty node sized like a picture.
Node* image(const Size& size) {
    Node* node = Node::create();
    node->setContentSize(size);
    return node;
}

// The names of the images shown, in the order normal, selected, disabled.
std::string shown(Node* normal, Node* selected, Node* disabled) {
    // Each visible image adds its name and a space, so the normal image alone gives "normal ";
    // null images are skipped.
    std::string names;
    for (auto [node, name] : {std::pair<Node*, const char*>{normal, "normal "},
                              {selected, "selected "},
                              {disabled, "disabled "}}) {
        if (node != nullptr && node->isVisible()) {
            names += name;
        }
    }
    return names;
}

struct VisibilityCase {
    const char* name;
    bool withSelectedImage;
    bool withDisabledImage;
    std::function<void(MenuItemSprite*)> act;
    std::string expected;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const VisibilityCase& visibilityCase, std::ostream* out) {
    *out << visibilityCase.name;
}

class MenuItemSpriteTest : public testing_support::ScreenFixture {
protected:
    Journal journal;
};

class MenuItemSpriteVisibilityTest : public MenuItemSpriteTest,
                                     public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(MenuItemSpriteVisibilityTest, ShowsTheImageOfItsState) {
    const VisibilityCase& c = GetParam();
    Node* normal = image(Size(100.0f, 50.0f));
    Node* selected = c.withSelectedImage ? image(Size(100.0f, 50.0f)) : nullptr;
    Node* disabled = c.withDisabledImage ? image(Size(100.0f, 50.0f)) : nullptr;
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, nullptr);
    // The disabled image always goes through the setter, whether it is null or not.
    item->setDisabledImage(disabled);

    // The AtRest case has no action.
    if (c.act) {
        c.act(item);
    }
    EXPECT_EQ(shown(normal, selected, disabled), c.expected);
}

const auto select = [](MenuItemSprite* item) { item->selected(); };
const auto disable = [](MenuItemSprite* item) { item->setEnabled(false); };

// Without a selected image, selecting leaves the normal image shown; without a disabled image,
// disabling does the same.
INSTANTIATE_TEST_SUITE_P(
    States, MenuItemSpriteVisibilityTest,
    ::testing::Values(VisibilityCase{"AtRest", true, true, nullptr, "normal "},
                      VisibilityCase{"SelectedWithASelectedImage", true, true, select, "selected "},
                      VisibilityCase{"SelectedWithoutASelectedImage", false, true, select, "normal "},
                      VisibilityCase{"UnselectedAgain", true, true,
                                     [](MenuItemSprite* item) {
                                         item->selected();
                                         item->unselected();
                                     },
                                     "normal "},
                      VisibilityCase{"DisabledWithADisabledImage", true, true, disable, "disabled "},
                      VisibilityCase{"DisabledWithoutADisabledImage", true, false, disable, "normal "},
                      VisibilityCase{"EnabledAgain", true, true,
                                     [](MenuItemSprite* item) {
                                         item->setEnabled(false);
                                         item->setEnabled(true);
                                     },
                                     "normal "}),
    [](const ::testing::TestParamInfo<VisibilityCase>& info) { return info.param.name; });

TEST_F(MenuItemSpriteTest, HoldsItsImagesAsChildrenAndTakesTheNormalImagesSize) {
    Node* normal = image(Size(100.0f, 50.0f));
    Node* selected = image(Size(90.0f, 40.0f));
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, nullptr);
    // The size comes from the normal image, not from the 90 × 40 selected one.
    EXPECT_TRUE(item->getContentSize().equals(Size(100.0f, 50.0f)));
    EXPECT_TRUE(item->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    EXPECT_TRUE(item->isCascadeOpacityEnabled());
    EXPECT_EQ(item->getChildByTag(1), normal);
    EXPECT_EQ(item->getChildByTag(2), selected);
    for (Node* child : {normal, selected}) {
        EXPECT_EQ(child->getLocalZOrder(), 0);
        EXPECT_TRUE(child->getAnchorPoint().equals(Vec2(0.0f, 0.0f)));
    }

    // The old image goes with cleanup; giving the same one again changes nothing.
    JournalNode* replaced = JournalNode::create("replaced", &journal);
    // replaced becomes the normal image and then gives way to replacement. Only that swap calls
    // its cleanup, and setting the same node a second time calls none. The size follows the new
    // 120 × 60 image.
    item->setNormalImage(replaced);
    JournalNode* replacement = JournalNode::create("replacement", &journal);
    replacement->setContentSize(Size(120.0f, 60.0f));
    item->setNormalImage(replacement);
    item->setNormalImage(replacement);
    EXPECT_EQ(journal.calls, std::vector<std::string>({"replaced.cleanup"}));
    EXPECT_EQ(item->getChildByTag(1), replacement);
    EXPECT_TRUE(item->getContentSize().equals(Size(120.0f, 60.0f)));

    // Clearing the normal image removes the child at tag 1 and drops the size to zero.
    item->setNormalImage(nullptr);
    EXPECT_EQ(item->getChildByTag(1), nullptr);
    EXPECT_TRUE(item->getContentSize().equals(Size(0.0f, 0.0f))) << "without a normal image it has no size";
}

TEST_F(MenuItemSpriteTest, AFingerOnTheItemShowsTheSelectedImageUntilItLifts) {
    Node* normal = image(Size(100.0f, 50.0f));
    Node* selected = image(Size(100.0f, 50.0f));
    int clicks = 0;
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, [&clicks](tessera::Ref*) { ++clicks; });
    // The menu sits at (568, 320), so the item's 100 × 50 box surrounds the touch points.
    scene->addChild(tessera::Menu::create(item, nullptr));
    addRecordingListener("below", scene);

    touchDown(568.0f, 320.0f);
    EXPECT_EQ(shown(normal, selected, nullptr), "selected ");
    touchUp(568.0f, 320.0f);
    EXPECT_EQ(shown(normal, selected, nullptr), "normal ");
    EXPECT_EQ(clicks, 1);

    // Without a disabled image the normal one stays, but the item cannot be hit.
    item->setEnabled(false);
    // A disabled item is not hit, so the listener below gets the touch: began and ended only,
    // because the finger does not move.
    touchDown(568.0f, 320.0f);
    touchUp(568.0f, 320.0f);
    EXPECT_EQ(shown(normal, selected, nullptr), "normal ");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(calls, std::vector<std::string>({"below.began", "below.ended"}));
}

}  // namespace
