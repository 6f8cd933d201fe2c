/*
 * Checks the event dispatcher's rules on ordering, claiming, swallowing, pausing and bookkeeping.
 * Each listener call is recorded as a name and a callback into one list, which each test compares
 * with the order it expects. DispatcherFixture runs a scene with an enabled dispatcher. Its
 * helpers add nodes, register one-by-one touch listeners or custom listeners with scene-graph or
 * fixed priority, and dispatch stack-allocated touch or custom events directly. Many tests change
 * the listener set from inside callbacks, sometimes within nested dispatches, and read reference
 * counts to show when the dispatcher takes and drops its own reference.
 */
#include "tessera/foundation/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/CustomEventListener.h"
#include "support/EngineFixture.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"
#include "tessera/foundation/EventCustom.h"
#include "tessera/foundation/EventListenerTouchAllAtOnce.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/EventTouch.h"
#include "tessera/foundation/Touch.h"

namespace {

using tessera::Event;
using tessera::EventCustom;
using tessera::EventDispatcher;
using tessera::EventListener;
using tessera::EventListenerTouchAllAtOnce;
using tessera::EventListenerTouchOneByOne;
using tessera::EventTouch;
using tessera::Node;
using tessera::Touch;
using testing_support::CustomEventListener;
using testing_support::EngineFixture;
using Code = EventTouch::EventCode;
using Calls = std::vector<std::string>;

// A running scene, an enabled dispatcher and helpers that write every
// listener call into one list.
class DispatcherFixture : public EngineFixture {
protected:
    // Enables the dispatcher explicitly, because no view is installed here and the dispatcher
    // starts disabled without one.
    void SetUp() override {
        EngineFixture::SetUp();
        dispatcher = director->getEventDispatcher();
        dispatcher->setEnabled(true);
        scene = tessera::Scene::create();
        director->runWithScene(scene);
        steps(2);  // the zero-delta frame, then the entry
    }

    // Releases the touches made by newTouch before the engine is torn down.
    void TearDown() override {
        for (Touch* touch : ownedTouches) {
            touch->release();
        }
        EngineFixture::TearDown();
    }

    // The node is autoreleased, so the parent's reference is what keeps it alive after the pool
    // drains.
    Node* addNode(Node* parent, int localZOrder = 0) {
        Node* node = Node::create();
        parent->addChild(node, localZOrder);
        return node;
    }

    // Claims each touch when `claims` says so, and records every call.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims = true,
                                              bool swallows = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // Returning true claims the touch: only listeners that claimed it get its moves and its
        // end, as ClaimTest shows.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + ".began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ".moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ".ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ".cancelled"); };
        return listener;
    }

    EventListenerTouchOneByOne* addTouchListener(const std::string& name, Node* node, bool claims = true,
                                                 bool swallows = false) {
        auto* listener = touchListener(name, claims, swallows);
        // Ties the listener to the node, so that its rank follows the node's place in the drawn
        // tree and it pauses with the node.
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    EventListenerTouchOneByOne* addFixedTouchListener(const std::string& name, int priority,
                                                      bool claims = true, bool swallows = false) {
        auto* listener = touchListener(name, claims, swallows);
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    CustomEventListener* addCustomListener(const std::string& eventName, int priority,
                                           const std::function<void(EventCustom*)>& callback) {
        auto* listener = CustomEventListener::create(eventName, callback);
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // Heap touches stay valid across several dispatches, for the moves and ends of a claimed
    // touch. Each test gives its touches distinct ids.
    Touch* newTouch(int id, float x = 0.0f, float y = 0.0f) {
        auto* touch = new Touch();
        touch->setTouchInfo(id, x, y);
        ownedTouches.push_back(touch);
        return touch;
    }

    // All touches travel in one event, so a stop or a swallow inside it affects the rest of that
    // event.
    void dispatchTouches(Code code, const std::vector<Touch*>& touches) {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher->dispatchEvent(&event);
    }

    void dispatchCustom(const std::string& eventName) {
        EventCustom event(eventName);
        dispatcher->dispatchEvent(&event);
    }

    EventDispatcher* dispatcher = nullptr;
    tessera::Scene* scene = nullptr;
    // Touches made by newTouch, each released once in TearDown.
    std::vector<Touch*> ownedTouches;
    // Every listener call, in order, as the name followed by ".began", ".moved", ".ended" or
    // ".cancelled".
    Calls calls;
};

// The walk

TEST_F(DispatcherFixture, ATouchGoesToNegativeFixedThenTopmostNodeFirstThenPositiveFixed) {
    // Global z 1 puts this node above every node at the default global z of 0, whatever its place
    // among the siblings.
    Node* topByGlobalZ = addNode(scene);
    topByGlobalZ->setGlobalZOrder(1.0f);
    Node* parent = addNode(scene);
    // Added out of order: the walk follows the children as the visit sorted them.
    Node* above = addNode(parent, 1);
    Node* level = addNode(parent, 0);
    Node* below = addNode(parent, -1);
    Node* laterSibling = addNode(scene);
    // Lets the visit sort the parent's children by local z before any listener is ranked.
    step();

    // Listeners are registered in mixed order and none of them claims, so every one is called and
    // only its rank sets the order. Negative fixed priorities come first in ascending order, then
    // nodes from the topmost down, then positive fixed priorities. The parent is drawn after its z
    // -1 child but before its z 0 and z 1 children, so the reverse gives above, level, parent,
    // below.
    addFixedTouchListener("fixed+3", 3, false);
    addFixedTouchListener("fixed-1", -1, false);
    addTouchListener("parent", parent, false);
    addTouchListener("below", below, false);
    addTouchListener("level", level, false);
    addTouchListener("above", above, false);
    addTouchListener("laterSibling", laterSibling, false);
    addTouchListener("topByGlobalZ", topByGlobalZ, false);
    addFixedTouchListener("fixed+1", 1, false);
    addFixedTouchListener("fixed-5", -5, false);

    dispatchTouches(Code::BEGAN, {newTouch(0)});

    EXPECT_EQ(calls, Calls({"fixed-5.began", "fixed-1.began", "topByGlobalZ.began", "laterSibling.began",
                            "above.began", "level.began", "parent.began", "below.began", "fixed+1.began",
                            "fixed+3.began"}));
}

TEST_F(DispatcherFixture, ListenersOfEqualRankKeepTheOrderOfTheirInsertion) {
    // More than the sixteen elements that an unstable sort leaves alone.
    Node* node = addNode(scene);
    Calls expected;
    // All node listeners share one node and all fixed listeners share priority 7, so insertion
    // order is the only thing left to order each group.
    for (int index = 0; index < 24; ++index) {
        const std::string name = "node" + std::to_string(index);
        addTouchListener(name, node, false);
        expected.push_back(name + ".began");
    }
    for (int index = 0; index < 24; ++index) {
        const std::string name = "fixed" + std::to_string(index);
        addFixedTouchListener(name, 7, false);
        expected.push_back(name + ".began");
    }

    dispatchTouches(Code::BEGAN, {newTouch(0)});

    EXPECT_EQ(calls, expected);
}

TEST_F(DispatcherFixture, ChangingZOrdersReranksTheListeners) {
    Node* first = addNode(scene);
    Node* second = addNode(scene);
    // The two siblings have equal z, so the one added later is drawn on top and is called first.
    addTouchListener("first", first, false);
    addTouchListener("second", second, false);

    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_EQ(calls, Calls({"second.began", "first.began"}));

    calls.clear();
    first->setLocalZOrder(1);
    step();  // the visit puts the children in their new order
    dispatchTouches(Code::BEGAN, {newTouch(1)});
    EXPECT_EQ(calls, Calls({"first.began", "second.began"}));

    calls.clear();
    // A higher global z reorders the listeners without any further step.
    second->setGlobalZOrder(2.0f);
    dispatchTouches(Code::BEGAN, {newTouch(2)});
    EXPECT_EQ(calls, Calls({"second.began", "first.began"}));
}

TEST_F(DispatcherFixture, EachListenerIsCalledWithItsNodeAsTheCurrentTarget) {
    Node* node = addNode(scene);
    std::vector<Node*> targets;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&targets](Touch*, Event* event) {
        targets.push_back(event->getCurrentTarget());
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    auto* fixed = EventListenerTouchOneByOne::create();
    fixed->onTouchBegan = [&targets](Touch*, Event* event) {
        targets.push_back(event->getCurrentTarget());
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(fixed, 1);

    dispatchTouches(Code::BEGAN, {newTouch(0)});

    // The scene-graph listener sees its node as the current target. The fixed-priority listener,
    // which has no node, sees nullptr.
    EXPECT_EQ(targets, std::vector<Node*>({node, nullptr}));
}

// Claiming and swallowing

struct ClaimCase {
    // Shown in failure messages through PrintTo.
    const char* name;
    // In walk order: fixed priorities 1, 2, ...
    struct Listener {
        const char* name;
        bool claims;
        bool swallows;
    };
    // Registered at fixed priorities 1, 2, and so on, in vector order, so that order is also the
    // walk order.
    std::vector<Listener> listeners;
    // ENDED or CANCELLED: the event that closes the touch after its move.
    Code last;
    // Every call the listeners should record, in order.
    Calls expected;
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

class ClaimTest : public DispatcherFixture, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, MovesAndTheEndGoOnlyToTheListenersThatClaimedTheTouch) {
    std::vector<EventListenerTouchOneByOne*> listeners;
    int priority = 1;
    for (const ClaimCase::Listener& listener : GetParam().listeners) {
        // The priorities rise with each listener, so the walk keeps the order in which the case
        // lists them.
        listeners.push_back(
            addFixedTouchListener(listener.name, priority++, listener.claims, listener.swallows));
    }
    Touch* touch = newTouch(0);

    dispatchTouches(Code::BEGAN, {touch});
    dispatchTouches(Code::MOVED, {touch});
    dispatchTouches(GetParam().last, {touch});

    EXPECT_EQ(calls, GetParam().expected);
    for (EventListenerTouchOneByOne* listener : listeners) {
        // After the end or the cancellation, no listener still holds the touch, whether it claimed
        // it or not.
        EXPECT_TRUE(listener->getClaimedTouches().empty()) << "the end lets go of the claim";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimTest,
    ::testing::Values(ClaimCase{"ARefusedTouchGetsNoMovesNorEnd",
                                {{"refuses", false, false}, {"claims", true, false}},
                                Code::ENDED,
                                {"refuses.began", "claims.began", "claims.moved", "claims.ended"}},
                      ClaimCase{"ASwallowingClaimantKeepsTheTouchFromThoseAfterIt",
                                {{"swallows", true, true}, {"after", true, false}},
                                Code::ENDED,
                                {"swallows.began", "swallows.moved", "swallows.ended"}},
                      ClaimCase{"ClaimantsThatDoNotSwallowShareTheTouch",
                                {{"first", true, false}, {"second", true, false}},
                                Code::ENDED,
                                {"first.began", "second.began", "first.moved", "second.moved", "first.ended",
                                 "second.ended"}},
                      ClaimCase{"ASwallowingListenerThatRefusedSwallowsNothing",
                                {{"refuses", false, true}, {"claims", true, false}},
                                Code::ENDED,
                                {"refuses.began", "claims.began", "claims.moved", "claims.ended"}},
                      ClaimCase{"TheCancellationGoesToTheClaimant",
                                {{"claims", true, true}, {"after", true, false}},
                                Code::CANCELLED,
                                {"claims.began", "claims.moved", "claims.cancelled"}}));

TEST_F(DispatcherFixture, AllAtOnceListenersGetTheTouchesThatNoClaimantSwallowed) {
    Touch* kept = newTouch(0);
    Touch* swallowed = newTouch(1);
    Touch* alsoKept = newTouch(2);
    auto* oneByOne = EventListenerTouchOneByOne::create();
    oneByOne->setSwallowTouches(true);
    // Claims only the middle touch and swallows it. The other two stay unclaimed and go on to the
    // all-at-once listener.
    oneByOne->onTouchBegan = [swallowed](Touch* touch, Event*) { return touch == swallowed; };
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne, addNode(scene));

    std::vector<std::vector<Touch*>> received;
    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    const auto record = [&received](const std::vector<Touch*>& touches, Event*) {
        received.push_back(touches);
    };
    allAtOnce->onTouchesBegan = record;
    allAtOnce->onTouchesMoved = record;
    allAtOnce->onTouchesEnded = record;
    dispatcher->addEventListenerWithSceneGraphPriority(allAtOnce, addNode(scene));

    for (Code code : {Code::BEGAN, Code::MOVED, Code::ENDED}) {
        dispatchTouches(code, {kept, swallowed, alsoKept});
    }

    // Each of the three phases delivers the two unswallowed touches, in their original order.
    const std::vector<Touch*> remaining = {kept, alsoKept};
    EXPECT_EQ(received, std::vector<std::vector<Touch*>>(3, remaining));
}

TEST_F(DispatcherFixture, AStoppedTouchEventReachesNoFurtherListener) {
    auto* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [this](Touch*, Event* event) {
        calls.push_back("stopper.began");
        // Stopping ends the whole event: the second touch never reaches the stopper, and neither
        // touch reaches the node or the all-at-once listener.
        event->stopPropagation();
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(stopper, -1);
    addTouchListener("node", addNode(scene));
    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    allAtOnce->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { calls.push_back("allAtOnce"); };
    dispatcher->addEventListenerWithSceneGraphPriority(allAtOnce, addNode(scene));

    dispatchTouches(Code::BEGAN, {newTouch(0), newTouch(1)});

    EXPECT_EQ(calls, Calls({"stopper.began"}));
}

// Pausing and disabling

TEST_F(DispatcherFixture, APausedNodesListenersHearNothingUntilItResumes) {
    Node* node = addNode(scene);
    addTouchListener("node", node, false);

    // Pausing the node pauses its listeners. Resuming it brings them back.
    node->pause();
    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_TRUE(calls.empty());

    node->resume();
    dispatchTouches(Code::BEGAN, {newTouch(1)});
    EXPECT_EQ(calls, Calls({"node.began"}));
}

TEST_F(DispatcherFixture, ANodeOutsideTheRunningSceneHearsNothingUntilItEnters) {
    Node* node = Node::create();
    // Retained because the node is not in any tree yet, and because it is detached again later
    // while the test still uses it.
    node->retain();
    addTouchListener("node", node, false);
    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_TRUE(calls.empty()) << "a listener starts paused";

    scene->addChild(node);
    dispatchTouches(Code::BEGAN, {newTouch(1)});
    EXPECT_EQ(calls, Calls({"node.began"}));

    calls.clear();
    // False skips the cleanup, so the listener stays registered and is only paused.
    node->removeFromParentAndCleanup(false);
    dispatchTouches(Code::BEGAN, {newTouch(2)});
    EXPECT_TRUE(calls.empty()) << "leaving the scene pauses it";
    node->release();
}

TEST_F(DispatcherFixture, ADisabledDispatcherDropsTouchesEvenTheEndsOfClaimedOnes) {
    addTouchListener("node", addNode(scene));
    Touch* touch = newTouch(0);
    // The listener claims this touch here, while the dispatcher is still enabled.
    dispatchTouches(Code::BEGAN, {touch});

    dispatcher->setEnabled(false);
    dispatchTouches(Code::ENDED, {touch});
    // Both the claimed touch's end and a fresh touch are dropped while the dispatcher is off.
    dispatchTouches(Code::BEGAN, {newTouch(1)});
    dispatcher->setEnabled(true);

    EXPECT_EQ(calls, Calls({"node.began"}));
}

// Changes from inside callbacks

TEST_F(DispatcherFixture, AListenerAddedFromACallbackHearsOnlyTheNextEvent) {
    Node* node = addNode(scene);
    // Built but not registered until the adder's callback runs in the middle of a dispatch.
    EventListenerTouchOneByOne* added = touchListener("added", false);
    auto* adder = addFixedTouchListener("adder", -1, false);
    adder->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("adder.began");
        dispatcher->addEventListenerWithSceneGraphPriority(added, node);
        return false;
    };

    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_EQ(calls, Calls({"adder.began"}));
    EXPECT_TRUE(added->isRegistered());
    EXPECT_FALSE(added->isPaused()) << "its running node resumed it when the dispatch ended";

    calls.clear();
    dispatchTouches(Code::BEGAN, {newTouch(1)});
    EXPECT_EQ(calls, Calls({"adder.began", "added.began"}));
}

TEST_F(DispatcherFixture, AListenerRemovedFromACallbackHearsNothingMoreAndIsReleasedWhenTheDispatchEnds) {
    auto* removed = addFixedTouchListener("removed", 2, false);
    // The extra reference lets the test read the count after the dispatcher has let go of the
    // listener.
    removed->retain();
    const unsigned int heldByTheDispatcher = removed->getReferenceCount();
    auto* remover = addFixedTouchListener("remover", 1, false);
    remover->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("remover.began");
        dispatcher->removeEventListener(removed);
        EXPECT_EQ(removed->getReferenceCount(), heldByTheDispatcher)
            << "still listed while the dispatch runs";
        return false;
    };

    dispatchTouches(Code::BEGAN, {newTouch(0)});

    EXPECT_EQ(calls, Calls({"remover.began"}));
    EXPECT_FALSE(removed->isRegistered());
    // The dispatcher drops its reference only once the dispatch has ended, one less than while it
    // was listed.
    EXPECT_EQ(removed->getReferenceCount(), heldByTheDispatcher - 1);
    removed->release();
}

TEST_F(DispatcherFixture, AListenerAddedAndRemovedInOneDispatchIsNeverInserted) {
    EventListenerTouchOneByOne* brief = touchListener("brief", false);
    brief->retain();
    const unsigned int before = brief->getReferenceCount();
    auto* callback = addFixedTouchListener("callback", 1, false);
    callback->onTouchBegan = [&](Touch*, Event*) {
        // Adding and then removing the listener in the same callback leaves it uncalled in both
        // dispatches, and its reference count unchanged.
        dispatcher->addEventListenerWithFixedPriority(brief, 5);
        dispatcher->removeEventListener(brief);
        return false;
    };

    dispatchTouches(Code::BEGAN, {newTouch(0)});
    dispatchTouches(Code::BEGAN, {newTouch(1)});

    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(brief->isRegistered());
    EXPECT_EQ(brief->getReferenceCount(), before);
    brief->release();
}

TEST_F(DispatcherFixture, AdditionsDuringANestedDispatchWaitForTheOutermostOne) {
    EventListenerTouchOneByOne* added = touchListener("added", false);
    addCustomListener("nested", 1, [&](EventCustom*) {
        calls.push_back("nested");
        // Added while the touch dispatch is still under way, so it waits for that outermost
        // dispatch to end. The next touch then reaches it last, after "last", because of its
        // priority of 9.
        dispatcher->addEventListenerWithFixedPriority(added, 9);
    });
    auto* outer = addFixedTouchListener("outer", 1, false);
    outer->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("outer.began");
        dispatchCustom("nested");
        return false;
    };
    addFixedTouchListener("last", 5, false);

    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_EQ(calls, Calls({"outer.began", "nested", "last.began"}));

    calls.clear();
    dispatchTouches(Code::BEGAN, {newTouch(1)});
    EXPECT_EQ(calls, Calls({"outer.began", "nested", "last.began", "added.began"}));
}

// A nested dispatch of the id being walked must leave the outer walk's list
// and entry alone.
TEST_F(DispatcherFixture, ANestedDispatchOfTheSameIdKeepsTheOuterWalkIntact) {
    // The first listener removes the second one and then dispatches "ping" again. The nested walk
    // calls first@1 and third, and the outer walk then goes on to third while skipping the removed
    // second. The second listener's reference is dropped only when the outer dispatch ends.
    int depth = 0;
    CustomEventListener* second = nullptr;
    addCustomListener("ping", 1, [&](EventCustom*) {
        calls.push_back("first@" + std::to_string(depth));
        if (depth++ == 0) {
            dispatcher->removeEventListener(second);
            dispatchCustom("ping");
        }
    });
    second = addCustomListener("ping", 2, [&](EventCustom*) { calls.push_back("second"); });
    second->retain();
    const unsigned int heldByTheDispatcher = second->getReferenceCount();
    addCustomListener("ping", 3, [&](EventCustom*) { calls.push_back("third"); });

    dispatchCustom("ping");

    EXPECT_EQ(calls, Calls({"first@0", "first@1", "third", "third"}));
    EXPECT_EQ(second->getReferenceCount(), heldByTheDispatcher - 1)
        << "released when the outer dispatch ended";
    second->release();
}

TEST_F(DispatcherFixture, ANestedDispatchAfterEveryListenerOfTheIdWasRemovedEndsTheOuterWalkQuietly) {
    std::vector<EventListener*> listeners;
    bool nested = false;
    // The first listener removes every "ping" listener, itself included, and then dispatches
    // "ping" and "other". The nested dispatches reach nobody, the outer walk stops without calling
    // second or third, and the later "ping" dispatch finds no listener.
    listeners.push_back(addCustomListener("ping", 1, [&](EventCustom*) {
        calls.push_back("first");
        if (!nested) {
            nested = true;
            for (EventListener* listener : listeners) {
                dispatcher->removeEventListener(listener);
            }
            dispatchCustom("ping");
            dispatchCustom("other");
        }
    }));
    listeners.push_back(addCustomListener("ping", 2, [&](EventCustom*) { calls.push_back("second"); }));
    listeners.push_back(addCustomListener("ping", 3, [&](EventCustom*) { calls.push_back("third"); }));

    dispatchCustom("ping");
    dispatchCustom("ping");

    EXPECT_EQ(calls, Calls({"first"}));
}

TEST_F(DispatcherFixture, ARemovalInsideANestedTouchDispatchLeavesTheHeldAllAtOnceEntryAlive) {
    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    allAtOnce->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { calls.push_back("allAtOnce"); };
    // Shares priority 1 with oneByOne, but it is removed during the first began event, before any
    // all-at-once listener is called, so it never records a call.
    dispatcher->addEventListenerWithFixedPriority(allAtOnce, 1);
    // Never added: removing it looks into every entry.
    EventListenerTouchOneByOne* stranger = touchListener("stranger");
    Touch* nestedTouch = newTouch(1);
    bool nested = false;
    auto* oneByOne = addFixedTouchListener("oneByOne", 1, false);
    oneByOne->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("oneByOne.began");
        if (!nested) {
            nested = true;
            dispatcher->removeEventListener(allAtOnce);
            dispatchTouches(Code::BEGAN, {nestedTouch});
            dispatcher->removeEventListener(stranger);
        }
        return false;
    };

    dispatchTouches(Code::BEGAN, {newTouch(0)});
    dispatchTouches(Code::BEGAN, {newTouch(2)});

    // The three calls are the outer dispatch, the nested one and the second touch.
    EXPECT_EQ(calls, Calls({"oneByOne.began", "oneByOne.began", "oneByOne.began"}));
}

TEST_F(DispatcherFixture, ANestedDispatchDoesNotReorderTheListTheOuterWalkIsOn) {
    Node* bottom = addNode(scene);
    Node* top = addNode(scene);
    addTouchListener("bottom", bottom, false);
    bool nested = false;
    auto* topListener = addTouchListener("top", top, false);
    topListener->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back(nested ? "top.nested" : "top");
        if (!nested) {
            nested = true;
            // The nested dispatch walks the same list, which is not re-sorted while the outer walk
            // is on it. So the nested walk still calls top before bottom, and the outer walk then
            // reaches bottom.
            bottom->setGlobalZOrder(10.0f);
            dispatchTouches(Code::BEGAN, {newTouch(1)});
        }
        return false;
    };

    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_EQ(calls, Calls({"top", "top.nested", "bottom.began", "bottom.began"}));

    calls.clear();
    dispatchTouches(Code::BEGAN, {newTouch(2)});
    // Once no walk is on the list, the higher global z puts bottom first. Top records "top.nested"
    // only because the flag is still set.
    EXPECT_EQ(calls, Calls({"bottom.began", "top.nested"})) << "sorted once no walk is on the list";
}

// Adding and removing

TEST_F(DispatcherFixture, AddingAListenerThatIsListedAlreadyIsRefused) {
    Node* node = addNode(scene);
    auto* listener = addTouchListener("twice", node, false);
    const unsigned int heldByTheDispatcher = listener->getReferenceCount();

    testing_support::StdoutCapture capture;
    // Both a second add to the same node and an add with a fixed priority are refused and logged.
    // The listener is still called once, and its reference count does not change.
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    dispatcher->addEventListenerWithFixedPriority(listener, 3);
    const std::string logged = capture.finish();

    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_EQ(calls, Calls({"twice.began"}));
    EXPECT_EQ(listener->getReferenceCount(), heldByTheDispatcher);
    EXPECT_NE(logged.find("added already"), std::string::npos);
}

TEST_F(DispatcherFixture, AListenerRemovedAndAddedAgainInOneDispatchIsListedOnce) {
    auto* comeback = addFixedTouchListener("comeback", 2, false);
    comeback->retain();
    const unsigned int heldByTheDispatcher = comeback->getReferenceCount();
    bool done = false;
    auto* juggler = addFixedTouchListener("juggler", 1, false);
    juggler->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("juggler.began");
        if (!done) {
            done = true;
            // The removal and the add again cancel out: the reference count is unchanged and the
            // listener stays listed only once.
            dispatcher->removeEventListener(comeback);
            dispatcher->addEventListenerWithFixedPriority(comeback, 2);
        }
        return false;
    };

    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_EQ(calls, Calls({"juggler.began"})) << "added during the dispatch: it waits for the next one";
    EXPECT_EQ(comeback->getReferenceCount(), heldByTheDispatcher);

    calls.clear();
    dispatchTouches(Code::BEGAN, {newTouch(1)});
    EXPECT_EQ(calls, Calls({"juggler.began", "comeback.began"}));

    // Outside a dispatch, the removal drops the dispatcher's reference at once.
    dispatcher->removeEventListener(comeback);
    EXPECT_EQ(comeback->getReferenceCount(), heldByTheDispatcher - 1);
    calls.clear();
    dispatchTouches(Code::BEGAN, {newTouch(2)});
    EXPECT_EQ(calls, Calls({"juggler.began"}));
    comeback->release();
}

TEST_F(DispatcherFixture, AnUnavailableListenerIsNotRegistered) {
    // A listener with no callback set is refused, and no reference is taken.
    auto* listener = EventListenerTouchOneByOne::create();
    const unsigned int before = listener->getReferenceCount();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, addNode(scene));
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), before);
}

TEST_F(DispatcherFixture, TheDispatcherReleasesItsReferenceWhenAListenerIsRemoved) {
    Node* node = addNode(scene);
    auto* listener = addTouchListener("listener", node);
    listener->retain();
    const unsigned int heldByTheDispatcher = listener->getReferenceCount();

    dispatcher->removeEventListener(listener);
    // The second removal finds nothing: the reference is dropped only once, and the node
    // association is cleared.
    dispatcher->removeEventListener(listener);

    EXPECT_EQ(listener->getReferenceCount(), heldByTheDispatcher - 1);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    listener->release();
}

TEST_F(DispatcherFixture, ANodeTakesItsListenersWithItWhenItDies) {
    auto* listener = touchListener("listener");
    listener->retain();
    const unsigned int ownReferences = listener->getReferenceCount() - 1;  // less the pool's
    Node* node = Node::create();
    // The node is not added to any parent, so only the autorelease pool holds it.
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);

    step();  // clears the pool: the node dies

    // The node's death removed the listener and took back the dispatcher's reference.
    EXPECT_EQ(listener->getReferenceCount(), ownReferences);
    EXPECT_FALSE(listener->isRegistered());
    listener->release();
}

TEST_F(DispatcherFixture, RemovingTheListenersOfATargetCanTakeItsSubtree) {
    Node* parent = addNode(scene);
    Node* child = addNode(parent);
    addTouchListener("parent", parent, false);
    addTouchListener("child", child, false);

    // Without the recursive flag, only the parent's listener goes and the child's stays. With
    // true, the child's listener goes too.
    dispatcher->removeEventListenersForTarget(parent);
    dispatchTouches(Code::BEGAN, {newTouch(0)});
    EXPECT_EQ(calls, Calls({"child.began"}));

    addTouchListener("parent", parent, false);
    dispatcher->removeEventListenersForTarget(parent, true);
    calls.clear();
    dispatchTouches(Code::BEGAN, {newTouch(1)});
    EXPECT_TRUE(calls.empty());
}

TEST_F(DispatcherFixture, RemovingAllListenersKeepsThoseOfTheInternalIds) {
    addCustomListener("event_come_to_foreground", 1, [this](EventCustom*) { calls.push_back("foreground"); });
    addCustomListener("event_come_to_background", 1, [this](EventCustom*) { calls.push_back("background"); });
    addCustomListener("other", 1, [this](EventCustom*) { calls.push_back("other"); });
    addTouchListener("touch", addNode(scene));

    // The foreground and background listeners survive the call, while those of "other" and the
    // touch listener do not.
    dispatcher->removeAllEventListeners();
    for (const char* name : {"event_come_to_foreground", "event_come_to_background", "other"}) {
        dispatchCustom(name);
    }
    dispatchTouches(Code::BEGAN, {newTouch(0)});

    EXPECT_EQ(calls, Calls({"foreground", "background"}));
}

// Custom events

TEST_F(DispatcherFixture, ACustomEventReachesTheListenersOfItsNameInPriorityOrderUntilStopped) {
    addCustomListener("score", 2, [this](EventCustom*) { calls.push_back("2"); });
    addCustomListener("score", -3, [this](EventCustom*) { calls.push_back("-3"); });
    addCustomListener("other", 1, [this](EventCustom*) { calls.push_back("other"); });
    // Listeners run in ascending priority: -3, 2, then 5, which stops the event so that 9 never
    // runs. The "other" listener is never called because the name does not match.
    addCustomListener("score", 5, [this](EventCustom* event) {
        calls.push_back("5");
        event->stopPropagation();
    });
    addCustomListener("score", 9, [this](EventCustom*) { calls.push_back("9"); });

    dispatchCustom("score");

    EXPECT_EQ(calls, Calls({"-3", "2", "5"}));
}

}  // namespace
