/*
 * Holds what a request needs to be sent and answered, keeping one reference to its callback target
 * from when it is set until it is replaced or the request is destroyed.
 */
#include "tessera/network/HttpRequest.h"

namespace tessera {
namespace network {

HttpRequest::HttpRequest() = default;

HttpRequest::~HttpRequest() {
    if (_target != nullptr) {
        _target->release();
    }
}

void HttpRequest::setRequestData(const char* buffer, size_t length) {
    _requestData.assign(buffer, buffer + length);
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    // The new target is retained before the old one is released, so setting the same target again
    // never frees it.
    if (target != nullptr) {
        target->retain();
    }
    if (_target != nullptr) {
        _target->release();
    }
    _target = target;
    _selector = selector;
}

}  // namespace network
}  // namespace tessera
