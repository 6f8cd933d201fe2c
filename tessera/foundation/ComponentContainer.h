#pragma once

#include <memory>
#include <string>

#include "tessera/foundation/Component.h"
#include "tessera/foundation/RefMap.h"

namespace tessera {

class Node;

// The components of one node, by name. The map is made with the first
// component added.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    virtual ~ComponentContainer();

    virtual Component* get(const std::string& name) const;
    virtual bool add(Component* component);
    virtual bool remove(const std::string& name);
    virtual void removeAll();
    virtual void visit(float dt);
    bool isEmpty() const;

private:
    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    std::unique_ptr<RefMap<Component>> _components;
    Node* _owner;
};

}  // namespace tessera
