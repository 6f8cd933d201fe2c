#include "tessera/2d/platform/ios/Application.h"

namespace tessera {

Application* Application::s_sharedApplication = nullptr;

Application::Application() { s_sharedApplication = this; }

Application::~Application() { s_sharedApplication = nullptr; }

Application* Application::getInstance() { return s_sharedApplication; }

void Application::setAnimationInterval(double seconds) { (void)seconds; }

}  // namespace tessera
