#pragma once

#include <string>
#include <vector>

namespace tessera {

class Ref;

// A named list of objects each owed one release. The pool holds no reference
// of its own; constructing a pool makes it the current one.
class AutoreleasePool {
public:
    explicit AutoreleasePool(const std::string& name);
    ~AutoreleasePool();

    void addObject(Ref* object);
    // Releases every object once, in the order they were added. Objects
    // autoreleased by the destructors this runs stay for the next clear (the
    // pool's destructor clears until nothing is left).
    void clear();
    bool contains(Ref* object) const;

    const std::string& getName() const { return _name; }

private:
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    std::string _name;
    std::vector<Ref*> _managedObjects;
    std::vector<Ref*> _releasing;
    bool _isClearing = false;
};

}  // namespace tessera
