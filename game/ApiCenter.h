#pragma once

#include "tessera/foundation/Ref.h"

namespace tessera {
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace tessera

// Asks the maker's server, at launch and on every return to the foreground,
// which version of the game it expects, and turns the answer into the two
// flags of the play state that the title reads: an update is required, the
// promotion buttons may show.
class ApiCenter : public tessera::Ref {
public:
    // The one instance, made on first use and never released.
    static ApiCenter* getInstance();

    // Clears `updateRequired` and sends the version request; the answer comes
    // back later, on the main thread. Sends nothing while the platform names
    // no server.
    void getVersion();
    // The address of the method on the server, with a cache number of 0 to
    // 999. The text lives until the end of the frame.
    const char* buildUrl(const char* method);
    void onGetVersionResponse(tessera::network::HttpClient* client, tessera::network::HttpResponse* response);

private:
    ApiCenter() = default;
};
