// tessera-dialog: one of the game's dialogs, in a process of its own. SDL's
// message box holds the thread that shows it until it is answered; shown
// from here, it leaves the game's window drawing and answering the window
// manager meanwhile.
//
//   tessera-dialog PARENT TITLE MESSAGE CANCEL BUTTON...
//
// PARENT is the X window the box belongs to (kept over it), 0 for none;
// CANCEL is 1 when the first button is the cancel button, which the Escape
// key chooses (Return chooses the last). Prints the number of the button
// chosen, from 0, or -1 when the box was closed without a choice. The box
// goes, with this process and whatever SDL forked to draw it, as soon as
// standard input closes: the game closed it or ended.
#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kUsageError = 2;
constexpr int kNoBox = 1;
constexpr int kFirstButtonArgument = 5;

// The game's dark bar, white text, grey buttons.
const SDL_MessageBoxColorScheme kColours{{
    {51, 51, 51},     // background
    {255, 255, 255},  // text
    {160, 160, 160},  // button border
    {90, 90, 90},     // button background
    {130, 130, 130},  // button selected
}};

// SDL draws the box in a child process of its own: ending the whole process
// group takes it down too.
void endWhenStandardInputCloses() {
    std::thread([] {
        char byte = 0;
        while (true) {
            const ssize_t count = read(STDIN_FILENO, &byte, 1);
            if (count == 0 || (count < 0 && errno != EINTR)) {
                break;
            }
        }
        kill(0, SIGTERM);
    }).detach();
}

// The game's window, as SDL's window of a window it did not make; null when
// there is none or it is gone.
SDL_Window* parentWindow(const char* argument) {
    const unsigned long window = std::strtoul(argument, nullptr, 0);
    if (window == 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    return SDL_CreateWindowFrom(reinterpret_cast<const void*>(window));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc <= kFirstButtonArgument) {
        std::fputs("usage: tessera-dialog PARENT TITLE MESSAGE CANCEL BUTTON...\n", stderr);
        return kUsageError;
    }
    // A group of its own, so that ending it ends nothing of the caller's.
    setpgid(0, 0);
    // SIGTERM ends the box at once, not by way of SDL's event queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    endWhenStandardInputCloses();

    const bool firstIsCancel = std::string(argv[4]) == "1";
    const int buttonCount = argc - kFirstButtonArgument;
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int index = 0; index < buttonCount; ++index) {
        Uint32 flags = 0;
        if (index == 0 && firstIsCancel) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        if (index + 1 == buttonCount) {
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        buttons.push_back(SDL_MessageBoxButtonData{flags, index, argv[kFirstButtonArgument + index]});
    }
    SDL_Window* parent = parentWindow(argv[1]);
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 parent,
                                 argv[2],
                                 argv[3],
                                 buttonCount,
                                 buttons.data(),
                                 &kColours};
    int chosen = -1;
    const bool shown = SDL_ShowMessageBox(&box, &chosen) == 0;
    if (!shown) {
        std::fprintf(stderr, "tessera-dialog: cannot show the box: %s\n", SDL_GetError());
    } else {
        std::printf("%d\n", chosen);
        std::fflush(stdout);
    }
    if (parent != nullptr) {
        SDL_DestroyWindow(parent);
    }
    SDL_Quit();
    return shown ? 0 : kNoBox;
}
