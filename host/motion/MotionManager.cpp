/*
 * Keeps one list of managers whose handler is set and hands each sample to them in the order they
 * started. Starting again replaces the handler without listing the manager twice; an empty handler
 * or destruction takes it off the list.
 */
#include "host/motion/MotionManager.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {

// Main thread only.
std::vector<MotionManager*>& activeManagers() {
    static std::vector<MotionManager*> managers;
    return managers;
}

}  // namespace

MotionManager::~MotionManager() {
    stopAccelerometerUpdates();
}

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler) {
    if (!handler) {
        stopAccelerometerUpdates();
        return;
    }
    if (!_handler) {
        activeManagers().push_back(this);
    }
    _handler = std::move(handler);
}

void MotionManager::stopAccelerometerUpdates() {
    _handler = nullptr;
    auto& managers = activeManagers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

void MotionManager::deliverAccelerometerSample(const AccelerometerData& sample) {
    // A handler may stop its own or another manager's updates.
    const std::vector<MotionManager*> managers = activeManagers();
    for (MotionManager* manager : managers) {
        const auto& active = activeManagers();
        // Skips a manager that a handler earlier in this same delivery has stopped.
        if (std::find(active.begin(), active.end(), manager) != active.end()) {
            // Copied so that a handler stopping its own manager does not destroy the function
            // while it runs.
            AccelerometerHandler handler = manager->_handler;
            handler(&sample);
        }
    }
}

}  // namespace host
