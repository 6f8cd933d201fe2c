#pragma once

#include <string>
#include <vector>

#include "host/ui/AlertView.h"

namespace testing_support {

// An alerts' delegate that notes each answer it hears, as "<tag> <button>".
class AlertAnswers : public host::AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(const host::AlertView& alert, int buttonIndex) override {
        answers.push_back(std::to_string(alert.tag) + " " + std::to_string(buttonIndex));
    }

    // An alert as the game's are: a message, a cancel button and a confirming one.
    host::AlertView alert(int tag, const std::string& message) {
        host::AlertView made;
        made.message = message;
        made.cancelButtonTitle = "Cancel";
        made.otherButtonTitles = {"OK"};
        made.tag = tag;
        made.delegate = this;
        return made;
    }

    std::vector<std::string> answers;
};

}  // namespace testing_support
