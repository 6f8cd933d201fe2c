/*
 * Ties a response to its request by holding one reference for the response's whole life.
 */
#include "tessera/network/HttpResponse.h"

namespace tessera {
namespace network {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    if (_request != nullptr) {
        _request->retain();
    }
}

HttpResponse::~HttpResponse() {
    if (_request != nullptr) {
        _request->release();
    }
}

}  // namespace network
}  // namespace tessera
