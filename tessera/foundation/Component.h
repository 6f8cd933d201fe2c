/*
 * Base for behaviour attached to a node by name, reference-counted through Ref; the hooks do
 * nothing by default, and the owner and name are plain fields set from outside.
 */
#pragma once

#include <string>

#include "tessera/foundation/Ref.h"

namespace tessera {

class Node;

// What a node's component container expects of a component.
class Component : public Ref {
public:
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void update(float dt) { (void)dt; }

    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

protected:
    Component() = default;

private:
    Node* _owner = nullptr;
    std::string _name;
};

}  // namespace tessera
