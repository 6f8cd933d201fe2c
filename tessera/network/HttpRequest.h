#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tessera/foundation/Ref.h"

namespace tessera {
namespace network {

class HttpClient;
class HttpResponse;

// The response callback: a member function of the request's target.
using SEL_HttpResponse = void (Ref::*)(HttpClient* client, HttpResponse* response);

// What to fetch and whom to call back with the answer. The request holds one
// reference to its callback target.
class HttpRequest : public Ref {
public:
    enum class Type : std::int32_t { GET = 0, POST = 1, PUT = 2, DELETE = 3, UNKNOWN = 4 };

    // Ample for the small documents a game asks a server for, and still a
    // small part of a phone's memory.
    static constexpr size_t kDefaultMaxResponseBytes = 16 * 1024 * 1024;

    HttpRequest();
    ~HttpRequest() override;

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    // The body of a POST or a PUT.
    void setRequestData(const char* buffer, size_t length);
    const std::vector<char>& getRequestData() const { return _requestData; }

    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    // Retains the new target and releases the one it replaces.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    Ref* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // Extra header lines, each complete ("Name: value").
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // The largest body the answer may have. A larger one is stopped as soon
    // as it shows it is larger, and the request fails saying so.
    void setMaxResponseBytes(size_t bytes) { _maxResponseBytes = bytes; }
    size_t getMaxResponseBytes() const { return _maxResponseBytes; }

private:
    Type _requestType = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    Ref* _target = nullptr;
    SEL_HttpResponse _selector = nullptr;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
    size_t _maxResponseBytes = kDefaultMaxResponseBytes;
};

}  // namespace network
}  // namespace tessera

#define TE_HTTPRESPONSE_SELECTOR(_SELECTOR) static_cast<tessera::network::SEL_HttpResponse>(&_SELECTOR)
