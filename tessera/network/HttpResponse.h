#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tessera/foundation/Ref.h"
#include "tessera/network/HttpRequest.h"

namespace tessera {
namespace network {

// What came back for one request. The response holds one reference to its
// request, so the request lives as long as the response.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }

    // True when the transfer completed with a status from 200 to 299.
    bool isSucceed() const { return _succeed; }
    void setSucceed(bool succeed) { _succeed = succeed; }

    // The body bytes as received.
    std::vector<char>* getResponseData() { return &_responseData; }
    void setResponseData(const std::vector<char>& data) { _responseData = data; }

    // Every header line received, status lines included, of every response
    // of a redirect chain.
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    void setResponseHeader(const std::vector<char>& header) { _responseHeader = header; }

    // The HTTP status of the last response; -1 when no status was read.
    std::int32_t getResponseCode() const { return _responseCode; }
    void setResponseCode(std::int32_t code) { _responseCode = code; }

    // libcurl's error text; set only when the request failed.
    const std::string& getErrorBuffer() const { return _errorBuffer; }
    void setErrorBuffer(const char* text) { _errorBuffer = text; }

private:
    HttpRequest* _request;
    bool _succeed = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    std::int32_t _responseCode = -1;
    std::string _errorBuffer;
};

}  // namespace network
}  // namespace tessera
