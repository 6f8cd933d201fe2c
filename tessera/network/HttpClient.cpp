/*
 * Runs HTTP requests through libcurl on one worker thread and hands the answers back on the main
 * thread. send retains a request and queues it; the worker, started on the first send, takes
 * requests one at a time, performs each with a fresh CurlEasySession, queues the response and asks
 * the scheduler to run dispatchResponseCallbacks on the main thread, which calls the request's
 * target and selector. Stopping sets the quit flag, shuts down open sockets so blocked transfers
 * return, joins the worker and releases what is still queued. Each client carries a generation
 * number so a callback scheduled for a destroyed client does nothing.
 */
#include "tessera/network/HttpClient.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Scheduler.h"

namespace tessera {
namespace network {

// The sockets of the transfer in progress. Shutting them down wakes a
// transfer that waits on a silent server at once; the progress check alone
// would wait for libcurl's next poll, up to a second later.
class TransferSockets {
public:
    // libcurl's open and close socket callbacks.
    static curl_socket_t openCallback(void* sockets, curlsocktype, curl_sockaddr* address) {
        // The user pointer is the TransferSockets set through CURLOPT_OPENSOCKETDATA, and the
        // address fields go straight to socket().
        return static_cast<TransferSockets*>(sockets)->openSocket(address->family, address->socktype,
                                                                  address->protocol);
    }
    static int closeCallback(void* sockets, curl_socket_t fd) {
        return static_cast<TransferSockets*>(sockets)->closeSocket(fd);
    }

    // Every later open fails, so a transfer still connecting ends too.
    void shutDownAll() {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the same lock openSocket takes, so no socket can open between the flag and the
        // shutdown loop and escape both.
        _shutDown = true;
        for (curl_socket_t fd : _open) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }

private:
    curl_socket_t openSocket(int family, int type, int protocol) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_shutDown) {
            return CURL_SOCKET_BAD;
        }
        curl_socket_t fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
        if (fd != CURL_SOCKET_BAD) {
            _open.push_back(fd);
        }
        return fd;
    }

    // Under the lock, so a shutdown never reaches a number the system has
    // already handed to another file.
    int closeSocket(curl_socket_t fd) {
        std::lock_guard<std::mutex> lock(_mutex);
        _open.erase(std::remove(_open.begin(), _open.end(), fd), _open.end());
        return ::close(fd);
    }

    std::mutex _mutex;
    std::vector<curl_socket_t> _open;
    bool _shutDown = false;
};

namespace {

constexpr long kMaxRedirects = 10;
constexpr const char* kRedirectProtocols = "http,https";

HttpClient* s_instance = nullptr;
// Incremented for each client made, so a generation identifies one instance for the life of the
// process.
std::uint64_t s_lastGeneration = 0;

void destroyClientAtExit() {
    HttpClient::destroyInstance();
}

void initialiseLibcurlOnce() {
    // Only the first call initialises libcurl and registers the exit hook; the flag is set even
    // when initialisation fails, so it is not retried.
    static bool initialised = false;
    if (initialised) {
        return;
    }
    initialised = true;
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        log("HttpClient: libcurl failed to initialise: %s", curl_easy_strerror(code));
    }
    // Registered after libcurl and OpenSSL set themselves up, so at exit the
    // worker is stopped and joined before their clean-up runs.
    std::atexit(destroyClientAtExit);
}

// A non-zero return from libcurl's progress callback aborts the transfer, so the quit flag stops
// it at the next progress poll.
int abortWhenQuitting(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const HttpClient*>(client)->isQuitting() ? 1 : 0;
}

const char* typeName(HttpRequest::Type type) {
    switch (type) {
        case HttpRequest::Type::GET:
            return "GET";
        case HttpRequest::Type::POST:
            return "POST";
        case HttpRequest::Type::PUT:
            return "PUT";
        case HttpRequest::Type::DELETE:
            return "DELETE";
        case HttpRequest::Type::UNKNOWN:
            break;
    }
    return "UNKNOWN";
}

// The libcurl handle and header list of one transfer.
class CurlEasySession {
public:
    // _curl may be null when libcurl cannot make a handle; init then returns false.
    CurlEasySession() : _curl(curl_easy_init()) {}
    ~CurlEasySession() {
        if (_curl != nullptr) {
            curl_easy_cleanup(_curl);
        }
        if (_headers != nullptr) {
            curl_slist_free_all(_headers);
        }
    }
    CurlEasySession(const CurlEasySession&) = delete;
    CurlEasySession& operator=(const CurlEasySession&) = delete;

    bool init(const HttpClient& client, TransferSockets* sockets, const HttpRequest& request,
              HttpClient::ReceivedBody* body, std::vector<char>* header) {
        if (_curl == nullptr) {
            return false;
        }
        // The chain stops at the first option libcurl rejects, failing the request; the client's
        // timeouts and CA file are read here, once per transfer.
        return setOption(CURLOPT_ERRORBUFFER, _errorBuffer) &&
               setOption(CURLOPT_TIMEOUT, static_cast<long>(client.getTimeoutForRead())) &&
               setOption(CURLOPT_CONNECTTIMEOUT, static_cast<long>(client.getTimeoutForConnect())) &&
               setOption(CURLOPT_SSL_VERIFYPEER, 1L) && setOption(CURLOPT_SSL_VERIFYHOST, 2L) &&
               setCaFile(client.getCaFile()) && setOption(CURLOPT_NOSIGNAL, 1L) &&
               // Lets shutdown abort a transfer that would otherwise run to its time limit.
               setOption(CURLOPT_NOPROGRESS, 0L) && setOption(CURLOPT_XFERINFOFUNCTION, abortWhenQuitting) &&
               setOption(CURLOPT_XFERINFODATA, &client) &&
               setOption(CURLOPT_OPENSOCKETFUNCTION, TransferSockets::openCallback) &&
               setOption(CURLOPT_OPENSOCKETDATA, sockets) &&
               setOption(CURLOPT_CLOSESOCKETFUNCTION, TransferSockets::closeCallback) &&
               setOption(CURLOPT_CLOSESOCKETDATA, sockets) && setHeaders(request.getHeaders()) &&
               setOption(CURLOPT_URL, request.getUrl().c_str()) &&
               setOption(CURLOPT_WRITEFUNCTION, HttpClient::writeData) &&
               setOption(CURLOPT_WRITEDATA, body) && setLargestBody(body->limit) &&
               setOption(CURLOPT_HEADERFUNCTION, HttpClient::writeHeaderData) &&
               setOption(CURLOPT_HEADERDATA, header);
    }

    bool setTypeOptions(const HttpRequest& request) {
        switch (request.getRequestType()) {
            case HttpRequest::Type::GET:
                return followRedirects();
            case HttpRequest::Type::POST:
                // POST and PUT send the request data as the body; only GET and DELETE follow
                // redirects.
                return setOption(CURLOPT_POST, 1L) && setBody(request.getRequestData());
            case HttpRequest::Type::PUT:
                return setOption(CURLOPT_CUSTOMREQUEST, "PUT") && setBody(request.getRequestData());
            case HttpRequest::Type::DELETE:
                return setOption(CURLOPT_CUSTOMREQUEST, "DELETE") && followRedirects();
            case HttpRequest::Type::UNKNOWN:
                break;
        }
        // UNKNOWN, already turned away by performRequest, configures nothing and fails.
        return false;
    }

    // True when the transfer completed with a status from 200 to 299. The
    // status is read only after a completed transfer: libcurl reports 0 for
    // one that never got an answer, and the caller's -1 must stay.
    bool perform(long* responseCode) {
        _result = curl_easy_perform(_curl);
        if (_result != CURLE_OK) {
            return false;
        }
        if (curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, responseCode) != CURLE_OK) {
            return false;
        }
        // So a 3xx from a POST or PUT, which follow no redirects, or a 404, counts as a failure
        // while its code is still reported.
        return *responseCode >= 200 && *responseCode <= 299;
    }

    // Why the transfer failed: the answer's size, or libcurl's own text.
    std::string failureText(const HttpClient::ReceivedBody& body) const {
        const std::string limit = std::to_string(body.limit);
        if (_result == CURLE_FILESIZE_EXCEEDED) {
            return "the answer announces a body larger than the " + limit + " bytes the request accepts";
        }
        if (body.overflowed) {
            return "the answer's body goes on past the " + limit + " bytes the request accepts";
        }
        // Otherwise the text libcurl wrote into the buffer set with CURLOPT_ERRORBUFFER;
        // logFailure prints the status instead when one was received.
        return _errorBuffer;
    }

private:
    template <class Value>
    bool setOption(CURLoption option, Value value) {
        return curl_easy_setopt(_curl, option, value) == CURLE_OK;
    }

    // An answer that announces a larger body is refused before its first byte.
    bool setLargestBody(size_t limit) {
        // curl_off_t is signed, so a limit above its maximum, such as SIZE_MAX, is clamped rather
        // than wrapping negative.
        constexpr size_t kLargestOffset = static_cast<size_t>(std::numeric_limits<curl_off_t>::max());
        return setOption(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min(limit, kLargestOffset)));
    }

    bool setCaFile(const std::string& path) {
        return path.empty() || setOption(CURLOPT_CAINFO, path.c_str());
    }

    bool setHeaders(const std::vector<std::string>& headers) {
        if (headers.empty()) {
            return true;
        }
        for (const std::string& line : headers) {
            // curl_slist_append returns the new head or null; on null the list built so far stays
            // in _headers for the destructor to free.
            curl_slist* appended = curl_slist_append(_headers, line.c_str());
            if (appended == nullptr) {
                return false;
            }
            _headers = appended;
        }
        return setOption(CURLOPT_HTTPHEADER, _headers);
    }

    bool setBody(const std::vector<char>& data) {
        // An empty body passes null with size 0, so the request goes out with no body at all.
        return setOption(CURLOPT_POSTFIELDS, data.empty() ? nullptr : data.data()) &&
               setOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
    }

    // Bounded, and never to a scheme other than http or https (no file:// or
    // other protocols reachable from a server's answer).
    bool followRedirects() {
        return setOption(CURLOPT_FOLLOWLOCATION, 1L) && setOption(CURLOPT_MAXREDIRS, kMaxRedirects) &&
               setOption(CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols);
    }

    CURL* _curl;
    curl_slist* _headers = nullptr;
    CURLcode _result = CURLE_OK;
    char _errorBuffer[CURL_ERROR_SIZE] = {};
};

void logFailure(const HttpRequest& request, const HttpResponse& response) {
    const char* type = typeName(request.getRequestType());
    const char* url = request.getUrl().c_str();
    // A code of 0 or more means a status was read; -1 means the transfer never got that far.
    if (response.getResponseCode() >= 0) {
        log("HttpClient: %s %s answered with status %d", type, url,
            static_cast<int>(response.getResponseCode()));
    } else {
        log("HttpClient: %s %s failed: %s", type, url, response.getErrorBuffer().c_str());
    }
}

void performRequest(const HttpClient& client, TransferSockets* sockets, HttpRequest* request,
                    HttpResponse* response) {
    // Set first so every early return leaves -1, the mark for no status received.
    response->setResponseCode(-1);
    if (request->getRequestType() == HttpRequest::Type::UNKNOWN) {
        log("HttpClient: request for %s has no type; nothing sent", request->getUrl().c_str());
        response->setSucceed(false);
        return;
    }

    long responseCode = -1;
    CurlEasySession session;
    // The body is written straight into the response's buffer, capped at the request's byte limit,
    // with overflowed starting false.
    HttpClient::ReceivedBody body{response->getResponseData(), request->getMaxResponseBytes(), false};
    // Each step runs only when the one before succeeded; on any failure the session's destructor
    // still frees the handle and header list.
    bool succeed = session.init(client, sockets, *request, &body, response->getResponseHeader()) &&
                   session.setTypeOptions(*request) && session.perform(&responseCode);
    response->setResponseCode(static_cast<std::int32_t>(responseCode));
    response->setSucceed(succeed);
    if (!succeed) {
        if (body.overflowed) {
            // The start of an answer too large is of no use to anyone.
            std::vector<char>().swap(*body.bytes);
        }
        response->setErrorBuffer(session.failureText(body).c_str());
        logFailure(*request, *response);
    }
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (s_instance == nullptr) {
        initialiseLibcurlOnce();
        s_instance = new HttpClient();
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
}

HttpClient::HttpClient()
    : _transferSockets(std::make_unique<TransferSockets>()), _generation(++s_lastGeneration) {}

HttpClient::~HttpClient() {
    stopNetworkThread();
    // Only the registered instance clears s_instance, which lets destroyInstance run again at exit
    // without deleting twice.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void HttpClient::setCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(_settingsMutex);
    _caFile = path;
}

std::string HttpClient::getCaFile() const {
    std::lock_guard<std::mutex> lock(_settingsMutex);
    return _caFile;
}

void HttpClient::send(HttpRequest* request) {
    if (!ensureNetworkThread() || request == nullptr) {
        return;
    }
    // This is the reference networkThread drops once the response holds the request, or
    // stopNetworkThread drops when the request is never taken.
    request->retain();
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.pushBack(request);
    }
    _wakeUp.notify_one();
}

bool HttpClient::ensureNetworkThread() {
    if (_worker.joinable()) {
        return true;
    }
    _quit = false;
    _scheduler = Director::getInstance()->getScheduler();
    // Retained for the worker's lifetime and released in stopNetworkThread, or at once when the
    // thread fails to start.
    _scheduler->retain();
    try {
        _worker = std::thread(&HttpClient::networkThread, this);
    } catch (const std::system_error& error) {
        log("HttpClient: cannot start the network thread: %s", error.what());
        _scheduler->release();
        _scheduler = nullptr;
        return false;
    }
    return true;
}

void HttpClient::networkThread() {
    while (HttpRequest* request = waitForRequest()) {
        auto* response = new HttpResponse(request);
        // The response now holds the request; drop the reference send took.
        request->release();
        performRequest(*this, _transferSockets.get(), request, response);
        queueResponse(response);

        // The lambda captures only the generation, not this; on the main thread it looks up the
        // current instance and dispatches only if that is still the client that queued the
        // response.
        std::uint64_t generation = _generation;
        _scheduler->performFunctionInMainThread([generation] {
            HttpClient* client = s_instance;
            if (client != nullptr && client->_generation == generation) {
                client->dispatchResponseCallbacks();
            }
        });
    }
}

HttpRequest* HttpClient::waitForRequest() {
    std::unique_lock<std::mutex> lock(_requestMutex);
    // The predicate guards against spurious wake-ups; quitting wins over waiting requests, which
    // are left for stopNetworkThread.
    _wakeUp.wait(lock, [this] { return _quit || !_requestQueue.empty(); });
    if (_quit) {
        return nullptr;
    }
    HttpRequest* request = _requestQueue.front();
    // The reference send took keeps the request alive past its erasure.
    _requestQueue.erase(0);
    return request;
}

void HttpClient::queueResponse(HttpResponse* response) {
    {
        std::lock_guard<std::mutex> lock(_responseMutex);
        _responseQueue.pushBack(response);
    }
    // The queue holds its own reference, so dropping the one from new leaves the queue the only
    // owner until dispatch.
    response->release();
}

void HttpClient::dispatchResponseCallbacks() {
    HttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(_responseMutex);
        if (_responseQueue.empty()) {
            return;
        }
        response = _responseQueue.front();
        // Retained before erasure so the response outlives its removal while the callback runs
        // outside the lock.
        response->retain();
        _responseQueue.erase(0);
    }
    HttpRequest* request = response->getHttpRequest();
    // A request without a target or selector is still dequeued, only without a callback.
    if (request != nullptr && request->getTarget() != nullptr && request->getSelector() != nullptr) {
        (request->getTarget()->*request->getSelector())(this, response);
    }
    response->release();
}

void HttpClient::stopNetworkThread() {
    if (!_worker.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        // Set under the request mutex so the worker's wait cannot miss it between checking the
        // predicate and sleeping.
        _quit = true;
    }
    _wakeUp.notify_all();
    // Run after the flag is set, so a transfer it wakes cannot open another connection: openSocket
    // refuses once shutDownAll has run.
    _transferSockets->shutDownAll();
    // Joined before the queues are touched, so the worker can no longer push to them.
    _worker.join();

    // A waiting request still holds the reference send took besides the
    // queue's. Both go here rather than on the worker, so what a request
    // retains is never destroyed off the main thread.
    for (HttpRequest* request : _requestQueue) {
        request->release();
    }
    _requestQueue.clear();
    // Undispatched responses go with the queue; their scheduled callbacks then find an empty queue
    // or no matching client.
    _responseQueue.clear();
    _scheduler->release();
    _scheduler = nullptr;
}

size_t HttpClient::writeData(char* buffer, size_t size, size_t count, void* body) {
    auto* received = static_cast<ReceivedBody*>(body);
    const size_t length = size * count;
    // Comparing with the room left cannot wrap, since the stored bytes never exceed limit: with
    // limit 100 and 90 stored, a 20-byte chunk is refused.
    if (length > received->limit - received->bytes->size()) {
        received->overflowed = true;
        // A return other than length makes libcurl abort with a write error, and overflowed lets
        // failureText say why.
        return CURL_WRITEFUNC_ERROR;
    }
    received->bytes->insert(received->bytes->end(), buffer, buffer + length);
    return length;
}

size_t HttpClient::writeHeaderData(char* buffer, size_t size, size_t count, void* stream) {
    const size_t length = size * count;
    auto* bytes = static_cast<std::vector<char>*>(stream);
    bytes->insert(bytes->end(), buffer, buffer + length);
    return length;
}

}  // namespace network
}  // namespace tessera
