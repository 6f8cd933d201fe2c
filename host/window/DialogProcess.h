#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace host {

// A dialog shown by the dialog program (tessera-dialog) in a process of its
// own, so that the thread that opened it goes on meanwhile and collects the
// answer when it comes. Ending the object takes the dialog off the screen.
class DialogProcess {
public:
    struct Content {
        // The box's title bar.
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        // Button 0 is the cancel button, which the Escape key chooses.
        bool firstIsCancel = false;
        // The X window the box belongs to; 0 for none.
        unsigned long parentWindow = 0;
    };

    enum class State { Open, Answered, Failed };

    // Null, with the reason, when the program cannot be started.
    static std::unique_ptr<DialogProcess> start(const std::string& program, const Content& content,
                                                std::string* error);

    ~DialogProcess();
    DialogProcess(const DialogProcess&) = delete;
    DialogProcess& operator=(const DialogProcess&) = delete;

    // Returns at once. Answered: `button` is the button chosen, from 0, or -1
    // when the box was closed without a choice. Failed: the box could not be
    // shown or gave no answer, and `error` says why.
    State poll(int* button, std::string* error);

private:
    DialogProcess(pid_t pid, int answerFd, int lifelineFd, size_t buttonCount)
        : _pid(pid), _answerFd(answerFd), _lifelineFd(lifelineFd), _buttonCount(buttonCount) {}

    pid_t _pid;
    // The program's standard output.
    int _answerFd;
    // The program's standard input: it ends when this closes, even should
    // this process end without a word.
    int _lifelineFd;
    size_t _buttonCount;
};

}  // namespace host
