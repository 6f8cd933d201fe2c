#pragma once

#include <string>
#include <vector>

namespace host {

class AlertView;

// Told which button of an alert the player chose, on the main thread, after
// the alert has gone.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(const AlertView& alertView, int buttonIndex) = 0;
};

// A message with buttons shown over the application until the player chooses
// one. The cancel button, when there is one, is button 0; the other buttons
// follow in order.
class AlertView {
public:
    std::string title;
    std::string message;
    // Not owned; may be null: then nobody hears the answer.
    AlertViewDelegate* delegate = nullptr;
    std::string cancelButtonTitle;
    std::vector<std::string> otherButtonTitles;
    // Tells the delegate's alerts apart.
    int tag = 0;

    std::vector<std::string> buttonTitles() const;
    // Shows the alert through the current platform; returns at once.
    void show() const;
};

}  // namespace host
