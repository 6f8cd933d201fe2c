#pragma once

#include <initializer_list>

#include "tessera/2d/ActionInterval.h"

namespace tessera {

// Runs actions one after the other. A list (a, b, c) becomes the pair
// ((a then b) then c); each pair hands over at the share of its first action
// in its duration, so an instant action after an interval runs in the frame
// in which the interval completes.
class Sequence : public ActionInterval {
public:
    // The list may end with a null; null, and a log line, when any other
    // action is null.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return createFromList({first, static_cast<FiniteTimeAction*>(more)...});
    }
    // Null when either action is null (an unsupported reverse).
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    ~Sequence() override;

    Sequence* reverse() override;
    Sequence* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence(FiniteTimeAction* first, FiniteTimeAction* second);

    static Sequence* createFromList(std::initializer_list<FiniteTimeAction*> actions);

    FiniteTimeAction* _actions[2];
    // The progress at which the second action takes over.
    float _split = 0.0f;
    // The action updated last: -1 none yet, 0 the first, 1 the second.
    int _last = -1;
};

}  // namespace tessera
