/*
 * Routes text input and keyboard notifications from the platform view. Inserted text and deletions
 * go only to the one delegate that holds the keyboard, while the four keyboard notifications go to
 * every registered delegate in list order. The instance is a function-local static.
 */
#include "tessera/foundation/IMEDispatcher.h"

#include "tessera/foundation/IMEDelegate.h"

namespace tessera {

IMEDispatcher* IMEDispatcher::getInstance() {
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length) {
    // Null or empty text is dropped before any delegate is consulted.
    if (text == nullptr || length == 0) {
        return;
    }
    // With no delegate holding the keyboard, the input is discarded.
    if (_delegateWithIme != nullptr) {
        _delegateWithIme->insertText(text, length);
    }
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (_delegateWithIme != nullptr) {
        _delegateWithIme->deleteBackward();
    }
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info) {
    // All delegates receive the same info object by reference, so a change made by one is seen by
    // the next.
    for (IMEDelegate* delegate : _delegates) {
        delegate->keyboardWillShow(info);
    }
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info) {
    for (IMEDelegate* delegate : _delegates) {
        delegate->keyboardDidShow(info);
    }
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info) {
    for (IMEDelegate* delegate : _delegates) {
        delegate->keyboardWillHide(info);
    }
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info) {
    for (IMEDelegate* delegate : _delegates) {
        delegate->keyboardDidHide(info);
    }
}

}  // namespace tessera
