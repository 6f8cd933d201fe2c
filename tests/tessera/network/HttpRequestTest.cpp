/*
 * Checks the reference-counting and default-value rules of requests and responses without any
 * network. A request starts empty and of unknown type, copies the data and headers it is given,
 * and holds a reference to its callback target; a response holds a reference to its request.
 * Listener is a TrackedRef built with a flag, which the tests read to see when it was destroyed,
 * so they can tell which release ended which object.
 */
#include "tessera/network/HttpRequest.h"
#include "tessera/network/HttpResponse.h"

#include <gtest/gtest.h>

#include "support/TrackedRef.h"

using tessera::network::HttpClient;
using tessera::network::HttpRequest;
using tessera::network::HttpResponse;
using testing_support::TrackedRef;

namespace {

// The callbacks do nothing; only their member-pointer values matter, as selectors to compare.
class Listener : public TrackedRef {
public:
    using TrackedRef::TrackedRef;
    void onResponse(HttpClient*, HttpResponse*) {}
    void onOtherResponse(HttpClient*, HttpResponse*) {}
};

TEST(HttpRequest, StartsUnknownAndEmpty) {
    auto* request = new HttpRequest();
    EXPECT_EQ(request->getReferenceCount(), 1u);
    EXPECT_EQ(request->getRequestType(), HttpRequest::Type::UNKNOWN);
    // Pins the enum's numeric value, not only its name.
    EXPECT_EQ(static_cast<int>(request->getRequestType()), 4);
    EXPECT_TRUE(request->getUrl().empty());
    EXPECT_TRUE(request->getRequestData().empty());
    EXPECT_TRUE(request->getTag().empty());
    EXPECT_EQ(request->getTarget(), nullptr);
    EXPECT_EQ(request->getSelector(), nullptr);
    EXPECT_EQ(request->getUserData(), nullptr);
    EXPECT_TRUE(request->getHeaders().empty());
    request->release();
}

TEST(HttpRequest, HoldsItsTargetUntilDestroyedOrReplaced) {
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    auto* first = new Listener(&firstDestroyed);
    auto* second = new Listener(&secondDestroyed);
    auto* request = new HttpRequest();

    request->setResponseCallback(first, TE_HTTPRESPONSE_SELECTOR(Listener::onResponse));
    // 2: the caller's reference from new plus the one the request holds.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(request->getTarget(), first);

    request->setResponseCallback(second, TE_HTTPRESPONSE_SELECTOR(Listener::onOtherResponse));
    // Replacing the target gives back the request's hold on the first listener.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(request->getSelector(), TE_HTTPRESPONSE_SELECTOR(Listener::onOtherResponse));

    // Setting the same target again keeps it alive.
    second->release();
    // After the release above, the request holds the only reference; setting the same target again
    // leaves the count at 1 and the object alive.
    request->setResponseCallback(second, TE_HTTPRESPONSE_SELECTOR(Listener::onResponse));
    EXPECT_FALSE(secondDestroyed);
    EXPECT_EQ(second->getReferenceCount(), 1u);

    request->release();
    // The request held the last reference to second; first, already let go by the replacement,
    // lives until its own release below.
    EXPECT_TRUE(secondDestroyed);
    EXPECT_FALSE(firstDestroyed);
    first->release();
}

TEST(HttpRequest, CopiesItsDataAndHeaders) {
    auto* request = new HttpRequest();
    char data[] = {'a', '\0', 'b'};
    request->setRequestData(data, sizeof(data));
    // Changing the source after setRequestData shows the request kept its own copy, embedded zero
    // included.
    data[0] = 'z';
    request->setHeaders({"X-One: 1", "X-Two: 2"});

    EXPECT_EQ(request->getRequestData(), std::vector<char>({'a', '\0', 'b'}));
    EXPECT_EQ(request->getHeaders(), std::vector<std::string>({"X-One: 1", "X-Two: 2"}));
    request->release();
}

TEST(HttpResponse, KeepsItsRequestAliveUntilDestroyed) {
    bool targetDestroyed = false;
    auto* target = new Listener(&targetDestroyed);
    auto* request = new HttpRequest();
    request->setResponseCallback(target, TE_HTTPRESPONSE_SELECTOR(Listener::onResponse));
    target->release();

    auto* response = new HttpResponse(request);
    // From here the response holds the request's only reference and the request holds the target's
    // only one, so releasing the response ends both in turn.
    request->release();
    EXPECT_EQ(request->getReferenceCount(), 1u);
    EXPECT_EQ(response->getHttpRequest(), request);
    EXPECT_FALSE(response->isSucceed());
    EXPECT_TRUE(response->getResponseData()->empty());
    EXPECT_TRUE(response->getResponseHeader()->empty());
    EXPECT_TRUE(response->getErrorBuffer().empty());

    response->release();
    EXPECT_TRUE(targetDestroyed);
}

// A null request is accepted and reads back as null.
TEST(HttpResponse, AcceptsNoRequest) {
    auto* response = new HttpResponse(nullptr);
    EXPECT_EQ(response->getHttpRequest(), nullptr);
    response->release();
}

}  // namespace
