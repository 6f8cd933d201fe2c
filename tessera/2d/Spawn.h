#pragma once

#include <initializer_list>

#include "tessera/2d/ActionInterval.h"

namespace tessera {

// Runs actions side by side. A list (a, b, c) becomes the pair ((a with b)
// with c); the shorter action of each pair is followed by a delay, so both
// take the pair's duration.
class Spawn : public ActionInterval {
public:
    // The list may end with a null; null, and a log line, when any other
    // action is null.
    template <class... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return createFromList({first, static_cast<FiniteTimeAction*>(more)...});
    }
    // Null when either action is null (an unsupported reverse).
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    ~Spawn() override;

    Spawn* reverse() override;
    Spawn* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn(FiniteTimeAction* one, FiniteTimeAction* two);

    static Spawn* createFromList(std::initializer_list<FiniteTimeAction*> actions);

    FiniteTimeAction* _one;
    FiniteTimeAction* _two;
};

}  // namespace tessera
