#pragma once

#include <cstddef>
#include <vector>

#include "tessera/foundation/IMEKeyboardNotificationInfo.h"

namespace tessera {

class IMEDelegate;

// Passes the platform view's text input and keyboard notifications to the
// input delegates. Nothing registers a delegate or gives one the keyboard, so
// the list stays empty and every dispatch reaches no one.
class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();
    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

private:
    IMEDispatcher() = default;

    std::vector<IMEDelegate*> _delegates;
    IMEDelegate* _delegateWithIme = nullptr;
};

}  // namespace tessera
