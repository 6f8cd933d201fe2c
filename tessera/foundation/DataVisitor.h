#pragma once

namespace tessera {

class __String;

// Walks the engine's data objects; each object calls the operation for its kind.
class DataVisitor {
public:
    virtual ~DataVisitor() = default;
    virtual void visit(const __String* value) = 0;
};

}  // namespace tessera
