/*
 * Implements the phone's application object as a single process-wide instance that its constructor
 * registers and its destructor clears. It starts the display-link main loop after a successful
 * launch and answers language and device queries from the host platform. The language is taken
 * from the first of the user's preferred languages and looked up in a fixed table of codes.
 */
#include "tessera/2d/platform/ios/Application.h"

#include <cstring>
#include <string>

#include "host/app/Platform.h"
#include "host/storage/PreferredLanguages.h"
#include "tessera/2d/platform/ios/TEDirectorCaller.h"

namespace tessera {

namespace {

struct LanguageCode {
    const char* code;
    LanguageType language;
};

// Compared in this order; anything else is English.
constexpr LanguageCode kLanguageCodes[] = {
    {"zh", LanguageType::CHINESE},  {"en", LanguageType::ENGLISH},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},  {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},    {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE}, {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},   {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
};

std::string preferredLanguageCode() {
    return host::languageCodeOf(host::preferredLanguages().front());
}

}  // namespace

Application* Application::s_sharedApplication = nullptr;

Application::Application() {
    // A later instance replaces any earlier one as the shared object.
    s_sharedApplication = this;
}

Application::~Application() {
    s_sharedApplication = nullptr;
}

Application* Application::getInstance() {
    return s_sharedApplication;
}

int Application::run() {
    if (applicationDidFinishLaunching()) {
        TEDirectorCaller::sharedDirectorCaller()->startMainLoop();
    }
    return 0;
}

void Application::setAnimationInterval(double seconds) {
    TEDirectorCaller::sharedDirectorCaller()->setAnimationInterval(seconds);
}

LanguageType Application::getCurrentLanguage() {
    const std::string code = preferredLanguageCode();
    for (const LanguageCode& entry : kLanguageCodes) {
        // The whole code must match. Example: "de" gives GERMAN, and a code found nowhere in the
        // table falls through to ENGLISH.
        if (code == entry.code) {
            return entry.language;
        }
    }
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode() {
    static char code[3];
    // At most two characters are copied, and the terminator is set separately. Each call
    // overwrites the buffer, so an earlier returned pointer shows the latest code.
    std::strncpy(code, preferredLanguageCode().c_str(), 2);
    code[2] = '\0';
    return code;
}

ApplicationProtocol::Platform Application::getTargetPlatform() {
    const host::Platform* platform = host::Platform::current();
    // Without a host platform the device counts as a phone.
    if (platform != nullptr && platform->device().idiom == host::UserInterfaceIdiom::Pad) {
        return Platform::OS_IPAD;
    }
    return Platform::OS_IPHONE;
}

void Application::applicationScreenSizeChanged(int width, int height) {
    (void)width;
    (void)height;
}

}  // namespace tessera
