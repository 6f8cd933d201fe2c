#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"

namespace testing_support {

// What a tree of journal nodes went through, in order.
struct Journal {
    // "<name>.<call>" for every life-cycle call, draw and destruction.
    std::vector<std::string> calls;
    // The names of the nodes drawn, in drawing order.
    std::vector<std::string> draws;
    // "<name>.<call>" for each enter or exit that found its parent running.
    std::vector<std::string> sawRunningParent;
};

// A node that writes its life-cycle calls, its draws and its destruction into
// a journal. The hooks run after the base operation, as the game's screens do
// their own work after the node's.
template <class Base>
class JournalNodeOf : public Base {
public:
    static JournalNodeOf* create(const std::string& name, Journal* journal) {
        auto* node = new JournalNodeOf(name, journal);
        return tessera::autoreleaseIfInitialised(node, node->init());
    }

    ~JournalNodeOf() override { note("destroyed"); }

    void onEnter() override {
        noteIfParentRunning("onEnter");
        Base::onEnter();
        note("onEnter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        note("onEnterTransitionDidFinish");
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        note("onExitTransitionDidStart");
    }
    void onExit() override {
        noteIfParentRunning("onExit");
        Base::onExit();
        note("onExit");
        if (afterExit) {
            afterExit();
        }
    }
    void cleanup() override {
        Base::cleanup();
        note(this->getParent() != nullptr ? "cleanup" : "cleanup without a parent");
    }
    void draw(tessera::Renderer*, const tmMat4& transform, bool transformUpdated) override {
        _journal->draws.push_back(_name);
        lastDrawTransform = transform;
        lastDrawTransformUpdated = transformUpdated;
    }
    void update(float delta) override {
        Base::update(delta);
        note("update");
    }
    void updateColor() override { ++updateColorCalls; }

    void tick(float) { note("tick"); }

    const std::string& name() const { return _name; }

    std::function<void()> afterExit;
    tmMat4 lastDrawTransform{};
    bool lastDrawTransformUpdated = false;
    int updateColorCalls = 0;

private:
    JournalNodeOf(const std::string& name, Journal* journal) : _name(name), _journal(journal) {}

    void note(const char* call) { _journal->calls.push_back(_name + "." + call); }
    void noteIfParentRunning(const char* call) {
        if (this->getParent() != nullptr && this->getParent()->isRunning()) {
            _journal->sawRunningParent.push_back(_name + "." + call);
        }
    }

    std::string _name;
    Journal* _journal;
};

using JournalNode = JournalNodeOf<tessera::Node>;
using JournalScene = JournalNodeOf<tessera::Scene>;

}  // namespace testing_support
