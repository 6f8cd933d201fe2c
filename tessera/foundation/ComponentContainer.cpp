/*
 * Keeps a node's components in a name-keyed map created on the first add. Adding sets the owner
 * and calls onEnter, removing calls onExit and clears the owner, and each visit calls every
 * component's update.
 */
#include "tessera/foundation/ComponentContainer.h"

#include "tessera/2d/Node.h"

namespace tessera {

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer() = default;

Component* ComponentContainer::get(const std::string& name) const {
    return _components ? _components->at(name) : nullptr;
}

bool ComponentContainer::add(Component* component) {
    if (!_components) {
        _components = std::make_unique<RefMap<Component>>();
    }
    // A name already in use makes add fail, leaving the component without an owner.
    if (_components->at(component->getName()) != nullptr) {
        return false;
    }
    component->setOwner(_owner);
    _components->insert(component->getName(), component);
    component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name) {
    Component* component = get(name);
    if (component == nullptr) {
        return false;
    }
    component->onExit();
    component->setOwner(nullptr);
    _components->erase(name);
    return true;
}

void ComponentContainer::removeAll() {
    if (!_components) {
        return;
    }
    for (const auto& entry : *_components) {
        entry.second->onExit();
        entry.second->setOwner(nullptr);
    }
    _components.reset();
    // With no components left, the owner's update is unscheduled.
    _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float dt) {
    if (!_components) {
        return;
    }
    // Retained so the owner stays alive while components update, even if an update drops its other
    // references.
    _owner->retain();
    for (const auto& entry : *_components) {
        entry.second->update(dt);
    }
    _owner->release();
}

bool ComponentContainer::isEmpty() const { return !_components || _components->empty(); }

}  // namespace tessera
