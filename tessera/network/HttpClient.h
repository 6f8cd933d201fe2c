#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tessera/foundation/RefVector.h"
#include "tessera/network/HttpRequest.h"
#include "tessera/network/HttpResponse.h"

namespace tessera {

class Scheduler;

namespace network {

class TransferSockets;

// Performs HTTP requests one at a time on a worker thread and calls each
// request's callback with its response on the main thread, in sending order.
// Everything but the worker itself runs on the main thread.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops and joins the worker, aborting a transfer in progress, drops
    // every request and response still queued and deletes the client. Call it
    // before the director goes, whose scheduler the worker hands responses
    // to; the process's exit calls it as well.
    static void destroyInstance();

    virtual ~HttpClient();

    // Queues the request (the client takes its own reference) and returns at
    // once. A null request only starts the worker.
    void send(HttpRequest* request);
    bool ensureNetworkThread();

    // Delivers the oldest queued response to its callback.
    void dispatchResponseCallbacks();

    // A transfer's body as it comes: at most `limit` bytes are kept, and a
    // piece that would go past them stops the transfer instead.
    struct ReceivedBody {
        std::vector<char>* bytes;
        size_t limit;
        bool overflowed;
    };

    // libcurl's write callback, given a ReceivedBody as user data.
    static size_t writeData(char* buffer, size_t size, size_t count, void* body);
    // libcurl's header callback: appends to the byte vector given as user
    // data. libcurl itself refuses a response of more than 300 KB of header
    // lines, and redirects are bounded, so these stay small.
    static size_t writeHeaderData(char* buffer, size_t size, size_t count, void* stream);

    // Seconds; the read limit covers a whole transfer.
    int getTimeoutForConnect() const { return _timeoutForConnect; }
    void setTimeoutForConnect(int seconds) { _timeoutForConnect = seconds; }
    int getTimeoutForRead() const { return _timeoutForRead; }
    void setTimeoutForRead(int seconds) { _timeoutForRead = seconds; }

    // A PEM file of the certificate authorities to trust instead of the
    // system's; empty for the system's.
    void setCaFile(const std::string& path);
    std::string getCaFile() const;

    // Read by the transfers' progress check, which aborts a transfer once set.
    bool isQuitting() const { return _quit; }

private:
    HttpClient();

    void networkThread();
    HttpRequest* waitForRequest();
    void queueResponse(HttpResponse* response);
    void stopNetworkThread();

    std::atomic<int> _timeoutForConnect{30};
    std::atomic<int> _timeoutForRead{60};

    RefVector<HttpRequest> _requestQueue;
    RefVector<HttpResponse> _responseQueue;
    std::mutex _requestMutex;
    std::mutex _responseMutex;
    // The worker sleeps on it under the request lock, so a request queued
    // between its check of the queue and its wait still wakes it.
    std::condition_variable _wakeUp;
    std::atomic<bool> _quit{false};

    mutable std::mutex _settingsMutex;
    std::string _caFile;

    std::unique_ptr<TransferSockets> _transferSockets;
    std::thread _worker;
    // Captured on the main thread when the worker starts and retained, so the
    // worker never creates a director of its own.
    Scheduler* _scheduler = nullptr;
    // Tells this client's pending main-thread calls from those of a client
    // destroyed before it.
    std::uint64_t _generation;
};

}  // namespace network
}  // namespace tessera
