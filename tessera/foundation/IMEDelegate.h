#pragma once

#include <cstddef>

#include "tessera/foundation/IMEKeyboardNotificationInfo.h"

namespace tessera {

// A receiver of text input and of the keyboard's notifications.
class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;

    virtual void insertText(const char* text, size_t length) = 0;
    virtual void deleteBackward() = 0;
    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) = 0;
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) = 0;
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) = 0;
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) = 0;
};

}  // namespace tessera
