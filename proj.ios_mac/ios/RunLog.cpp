/*
 * Writes to the shared event log once at start, with the device and the GL view's frame and design
 * sizes when they exist. It then registers a run loop observer that logs the running scene's type
 * and its first child's type whenever the scene's id changes. The observer is removed when the log
 * is destroyed.
 */
#include "proj.ios_mac/ios/RunLog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/app/Platform.h"
#include "host/log/EventLog.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Director.h"

namespace {

std::string typeNameOf(const tessera::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // Demangling allocates; a failed demangle falls back to the mangled name, and freeing a null
    // pointer does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    return name;
}

}  // namespace

RunLog::~RunLog() {
    // Skipped without a platform, as there is no run loop to remove the observer from.
    if (_observer != 0 && host::Platform::current() != nullptr) {
        host::Platform::current()->runLoop().removeObserver(_observer);
    }
}

void RunLog::start() {
    host::Platform* platform = host::Platform::current();
    tessera::GLView* view = tessera::Director::getInstance()->getOpenGLView();
    std::vector<host::EventLog::Field> fields;
    if (platform != nullptr) {
        fields.emplace_back("device", platform->device().name);
    }
    if (view != nullptr) {
        fields.emplace_back("width", static_cast<int>(view->getFrameSize().width));
        fields.emplace_back("height", static_cast<int>(view->getFrameSize().height));
        fields.emplace_back("design_width", static_cast<double>(view->getDesignResolutionSize().width));
        fields.emplace_back("design_height", static_cast<double>(view->getDesignResolutionSize().height));
    }
    host::EventLog::shared().add("launch", fields);
    // A second start logs the launch again but adds no second observer.
    if (platform != nullptr && _observer == 0) {
        _observer = platform->runLoop().addObserver([this] { noteSceneChange(); });
    }
}

void RunLog::noteSceneChange() {
    const tessera::Scene* scene = tessera::Director::getInstance()->getRunningScene();
    // The same id as last time means the scene has not changed, so nothing is logged.
    if (scene == nullptr || scene->getId() == _sceneId) {
        return;
    }
    _sceneId = scene->getId();
    std::vector<host::EventLog::Field> fields{{"scene", typeNameOf(*scene)}};
    if (scene->getChildrenCount() > 0) {
        fields.emplace_back("layer", typeNameOf(*scene->getChildren().at(0)));
    }
    host::EventLog::shared().add("scene", fields);
}
