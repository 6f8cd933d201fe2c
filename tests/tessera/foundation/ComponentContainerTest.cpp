/*
 * Exercises ComponentContainer with a component that writes each lifecycle call into a shared
 * journal, so tests can check the order of calls. The fixture owns a retained Node that serves as
 * the container's owner. Adding a component enters it and gives it an owner and a reference. visit
 * updates the components. remove and removeAll exit the components and let them go.
 */
#include "tessera/foundation/ComponentContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "tessera/2d/Node.h"
#include "tessera/foundation/Scheduler.h"

namespace {

// Each lifecycle callback appends "name.event" to the shared vector, so one journal records the
// order of calls across every component.
class JournalComponent : public tessera::Component {
public:
    JournalComponent(const std::string& name, std::vector<std::string>* journal) : _journal(journal) {
        setName(name);
    }
    void onEnter() override { _journal->push_back(getName() + ".onEnter"); }
    void onExit() override { _journal->push_back(getName() + ".onExit"); }
    void update(float) override { _journal->push_back(getName() + ".update"); }

private:
    std::vector<std::string>* _journal;
};

class ComponentContainerTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        owner = tessera::Node::create();
        // Retained so that the owner outlives the autorelease of create and stays valid until
        // TearDown releases it.
        owner->retain();
    }
    void TearDown() override {
        owner->release();
        EngineFixture::TearDown();
    }

    tessera::Node* owner = nullptr;
    std::vector<std::string> journal;
};

TEST_F(ComponentContainerTest, AddRemoveAndVisitByName) {
    tessera::ComponentContainer container(owner);
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(container.get("a"), nullptr);

    auto* first = new JournalComponent("a", &journal);
    auto* sameName = new JournalComponent("a", &journal);
    EXPECT_TRUE(container.add(first));
    // A second component with a name already in the container is refused and left without an
    // owner.
    EXPECT_FALSE(container.add(sameName));
    EXPECT_EQ(first->getOwner(), owner);
    EXPECT_EQ(sameName->getOwner(), nullptr);
    // One reference comes from new and one comes from the container.
    EXPECT_EQ(first->getReferenceCount(), 2u);

    container.visit(0.1f);
    EXPECT_FALSE(container.remove("absent"));
    EXPECT_TRUE(container.remove("a"));
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_TRUE(container.isEmpty());
    // Adding triggers onEnter, visit triggers update, and removing triggers onExit, in that order.
    EXPECT_EQ(journal, std::vector<std::string>({"a.onEnter", "a.update", "a.onExit"}));

    // The container has already given back its reference to first, and sameName was never taken,
    // so these releases drop the test's own references.
    first->release();
    sameName->release();
}

TEST_F(ComponentContainerTest, RemoveAllExitsEveryComponentAndStopsTheOwnersUpdate) {
    bool ownerUpdated = false;
    // A per-frame callback keyed on the owner shows whether removeAll also unschedules the owner's
    // update.
    director->getScheduler()->schedulePerFrame([&](float) { ownerUpdated = true; }, owner, 0, false);
    {
        tessera::ComponentContainer container(owner);
        auto* component = new JournalComponent("only", &journal);
        container.add(component);
        // From here on the container holds the only reference to the component.
        component->release();
        container.removeAll();
        EXPECT_TRUE(container.isEmpty());
    }
    EXPECT_EQ(journal, std::vector<std::string>({"only.onEnter", "only.onExit"}));

    // Stepping the scheduler after removeAll must not call the owner's callback.
    director->getScheduler()->update(0.1f);
    EXPECT_FALSE(ownerUpdated);
}

}  // namespace
