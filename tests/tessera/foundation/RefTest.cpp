/*
 * Checks reference counting, object ids, autorelease pools, script-engine notification on
 * destruction, and the pool manager's stack. TrackedRef exposes destruction through a flag pointer
 * and an onDestroy hook. currentPool reads the manager singleton, so tests share its pools, and
 * destroyInstance followed by getInstance gives a fresh manager.
 */
#include "tessera/foundation/PoolManager.h"
#include "tessera/foundation/Ref.h"
#include "tessera/foundation/ScriptEngineManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TrackedRef.h"

using testing_support::TrackedRef;

namespace {

tessera::AutoreleasePool* currentPool() {
    return tessera::PoolManager::getInstance()->getCurrentPool();
}

// A new object starts at count 1 with script id 0 and in no pool, and a single release destroys
// it.
TEST(Ref, NewObjectHasCountOneAndIsInNoPool) {
    bool destroyed = false;
    auto* object = new TrackedRef(&destroyed);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_EQ(object->getScriptId(), 0);
    EXPECT_FALSE(currentPool()->contains(object));
    object->release();
    EXPECT_TRUE(destroyed);
}

// Ids start above zero and go up by one with each new object.
TEST(Ref, IdsComeFromOneCounterInOrder) {
    auto* first = new TrackedRef();
    auto* second = new TrackedRef();
    EXPECT_GT(first->getId(), 0u);
    EXPECT_EQ(second->getId(), first->getId() + 1);
    first->release();
    second->release();
}

TEST(Ref, PoolClearDestroysWhatNobodyRetained) {
    bool keptDestroyed = false;
    bool droppedDestroyed = false;
    auto* kept = new TrackedRef(&keptDestroyed);
    auto* dropped = new TrackedRef(&droppedDestroyed);
    kept->autorelease();
    dropped->autorelease();
    // autorelease leaves the count at 1; only the pool's clear releases it.
    EXPECT_EQ(dropped->getReferenceCount(), 1u);
    // Raising kept to 2 means one release from clear leaves it alive at 1, so the test must
    // release it itself.
    kept->retain();

    currentPool()->clear();

    EXPECT_TRUE(droppedDestroyed);
    EXPECT_FALSE(keptDestroyed);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST(Ref, AutoreleasedTwiceIsReleasedTwice) {
    bool destroyed = false;
    auto* object = new TrackedRef(&destroyed);
    // The count goes to 2 and the object enters the pool twice, so clear releases it twice and it
    // reaches zero.
    object->retain();
    object->autorelease();
    object->autorelease();
    currentPool()->clear();
    EXPECT_TRUE(destroyed);
}

TEST(Ref, ObjectsAutoreleasedDuringAClearWaitForTheNextOne) {
    bool lateDestroyed = false;
    auto* late = new TrackedRef(&lateDestroyed);
    auto* first = new TrackedRef();
    // first's destructor runs inside clear and autoreleases late there; late must stay in the pool
    // until the next clear.
    first->onDestroy = [late] { late->autorelease(); };
    first->autorelease();

    currentPool()->clear();
    EXPECT_FALSE(lateDestroyed);
    EXPECT_TRUE(currentPool()->contains(late));

    currentPool()->clear();
    EXPECT_TRUE(lateDestroyed);
}

// Stub engine that reports the type it was built with and records every object it is told to
// forget.
class RecordingScriptEngine : public tessera::ScriptEngineProtocol {
public:
    explicit RecordingScriptEngine(int type) : _type(type) {}
    int getScriptType() override { return _type; }
    void removeScriptObjectByObject(tessera::Ref* object) override { forgotten.push_back(object); }

    std::vector<tessera::Ref*> forgotten;

private:
    int _type;
};

// Objects here never get a script id; only the engine whose type is kScriptTypeWantsEveryObject is
// told when they die, and type 1 hears nothing.
TEST(Ref, OnlyAnEngineThatWantsEveryObjectHearsOfUnboundObjectsDying) {
    for (int type : {1, tessera::kScriptTypeWantsEveryObject}) {
        RecordingScriptEngine engine(type);
        tessera::ScriptEngineManager::getInstance()->setScriptEngine(&engine);
        auto* object = new TrackedRef();
        object->release();
        // Unsets the engine before the stack object holding it goes out of scope.
        tessera::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
        EXPECT_EQ(engine.forgotten.size(), type == tessera::kScriptTypeWantsEveryObject ? 1u : 0u) << type;
    }
}

TEST(PoolManager, DefaultPoolSitsTwiceAndComesBackAfterAPushedPool) {
    tessera::PoolManager::destroyInstance();
    tessera::PoolManager* manager = tessera::PoolManager::getInstance();
    tessera::AutoreleasePool* defaultPool = manager->getCurrentPool();
    EXPECT_EQ(defaultPool->getName(), "tessera autorelease pool");
    // The default pool counts twice in the stack size, and it stays at 2 after an inner pool comes
    // and goes.
    EXPECT_EQ(manager->getStackSize(), 2u);

    bool destroyed = false;
    {
        // Building a pool makes it current; leaving the scope releases what was autoreleased into
        // it and makes the default pool current again.
        tessera::AutoreleasePool inner("inner");
        EXPECT_EQ(manager->getCurrentPool(), &inner);
        (new TrackedRef(&destroyed))->autorelease();
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->getCurrentPool(), defaultPool);
    EXPECT_EQ(manager->getStackSize(), 2u);
}

TEST(PoolManager, DestroyingTheManagerReleasesEveryPoolOnce) {
    bool inDefault = false;
    bool inPushed = false;
    (new TrackedRef(&inDefault))->autorelease();
    // A pool pushed with new and never deleted; destroyInstance must still release what it holds.
    new tessera::AutoreleasePool("left pushed");
    (new TrackedRef(&inPushed))->autorelease();

    tessera::PoolManager::destroyInstance();

    EXPECT_TRUE(inDefault);
    EXPECT_TRUE(inPushed);
    // getInstance after destruction builds a fresh manager with the same stack size of 2.
    EXPECT_EQ(tessera::PoolManager::getInstance()->getStackSize(), 2u);
}

// The pushed pool goes first; the default pool's clear then runs a destructor
// that autoreleases, which must not reach the pool already deleted.
TEST(PoolManager, AnObjectAutoreleasedWhileTheManagerEndsIsReleasedToo) {
    bool lateDestroyed = false;
    auto* early = new TrackedRef();
    // The destructor creates and autoreleases a new object while the manager is being torn down.
    early->onDestroy = [&lateDestroyed] { (new TrackedRef(&lateDestroyed))->autorelease(); };
    early->autorelease();
    new tessera::AutoreleasePool("left pushed");

    tessera::PoolManager::destroyInstance();

    EXPECT_TRUE(lateDestroyed);
}

}  // namespace
