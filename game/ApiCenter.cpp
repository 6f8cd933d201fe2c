/*
 * Sends the version request to the server the platform names and turns the checked answer into the
 * play state's two flags. getVersion clears updateRequired, builds the address with buildUrl and
 * hands the request to the HTTP client. onGetVersionResponse runs later with the answer, has
 * readVersionAnswer check it, and sets updateRequired and promoEnabled from the version number. A
 * failed or refused answer leaves both flags as they were.
 */
#include "game/ApiCenter.h"

#include <string>

#include "game/AppDelegate.h"
#include "game/Randomness.h"
#include "game/VersionAnswer.h"
#include "host/app/Platform.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/__String.h"
#include "tessera/network/HttpClient.h"
#include "tessera/network/HttpRequest.h"
#include "tessera/network/HttpResponse.h"

namespace {

constexpr const char* kApiPath = "api/v1/";
constexpr const char* kGetVersionMethod = "getVersion";
constexpr const char* kPlatformName = "ios";
constexpr int kApiVersion = 2;
constexpr const char* kAppTag = "vorpin";
// A different address each time, so that no cache on the way answers for the server.
constexpr int kCacheNumbers = 1000;

constexpr int kPromotionVersion = 2;
constexpr int kUpdateVersion = 3;

// An empty address means no request is sent.
std::string serverAddress() {
    host::Platform* platform = host::Platform::current();
    return platform == nullptr ? std::string() : platform->serverAddress();
}

}  // namespace

// A function-local static, so the instance is made on the first call only.
ApiCenter* ApiCenter::getInstance() {
    static ApiCenter* instance = new ApiCenter();
    return instance;
}

void ApiCenter::getVersion() {
    // Cleared before the address check, so the update demand is dropped even when no request can
    // go out.
    AppDelegate::getInstance()->updateRequired = false;
    if (serverAddress().empty()) {
        return;
    }
    auto* request = new tessera::network::HttpRequest();
    request->setUrl(buildUrl(kGetVersionMethod));
    request->setRequestType(tessera::network::HttpRequest::Type::GET);
    // Stopped as it comes, rather than refused once held whole.
    request->setMaxResponseBytes(kMaxVersionAnswerBytes);
    request->setResponseCallback(this, TE_HTTPRESPONSE_SELECTOR(ApiCenter::onGetVersionResponse));
    tessera::network::HttpClient::getInstance()->send(request);
    request->release();
}

// With address "S/" the text is "S/api/v1/getVersion?platform=ios&v=2&tag=vorpin&cache=N", where N
// is randomNumber() % 1000.
const char* ApiCenter::buildUrl(const char* method) {
    const std::string address = serverAddress();
    return tessera::__String::createWithFormat("%s%s%s?platform=%s&v=%d&tag=%s&cache=%d", address.c_str(),
                                               kApiPath, method, kPlatformName, kApiVersion, kAppTag,
                                               randomNumber() % kCacheNumbers)
        ->getCString();
}

void ApiCenter::onGetVersionResponse(tessera::network::HttpClient*,
                                     tessera::network::HttpResponse* response) {
    // The client has logged why the request failed.
    if (!response->isSucceed()) {
        return;
    }
    int version = 0;
    std::string problem;
    if (!readVersionAnswer(*response->getResponseData(), &version, &problem)) {
        tessera::log("ApiCenter: the version answer is refused: %s", problem.c_str());
        return;
    }

    PlayState& state = *AppDelegate::getInstance();
    // Only ever set here, never cleared; getVersion clears it before each request.
    if (version >= kUpdateVersion) {
        state.updateRequired = true;
    }
    // Version 2 turns the promotion on without an update, 3 or more does both, and 0 or 1 turns
    // the promotion off.
    state.promoEnabled = version >= kPromotionVersion;
}
