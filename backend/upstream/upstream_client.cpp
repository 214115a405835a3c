/*
 * Sends HTTP requests through libcurl, one easy handle per call, with connections, DNS results and
 * TLS sessions kept in a share that lives as long as the client. Whole and streamed requests take
 * the same path and differ only in whether a handler is given. During the transfer libcurl's
 * callbacks feed a `Transfer` on the caller's stack, which collects the headers and then either
 * gathers the body or hands it on. Its flags later tell a deliberate stop from a real failure.
 */
#include "backend/upstream/upstream_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace zivo::upstream {
namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // Taking the character as unsigned matters: std::tolower is undefined for negative values,
    // which bytes above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// libcurl wants its global set-up once per process, before any thread uses it.
void initialiseCurlOnce() {
    // A function-local static is initialised exactly once, even when several threads arrive
    // together; the others wait until it is done.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// The state of one request while libcurl runs it. Without a handler the body is gathered here up
// to `largestAnswer`; with one, `response.body` stays empty.
struct Transfer {
    const StreamHandler* handler = nullptr;
    std::size_t largestAnswer = kLargestAnswer;
    CURL* easy = nullptr;
    Response response;
    bool headDelivered = false;
    bool stoppedByCaller = false;
    bool tooLarge = false;

    // A 1xx interim answer or a proxy's answer starts a new header block.
    void onHeaderLine(std::string_view line) {
        if (line.substr(0, 5) == "HTTP/") {
            response.headers.clear();
            return;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return;
        response.headers.emplace_back(lowerCase(trimmed(line.substr(0, colon))),
                                      std::string(trimmed(line.substr(colon + 1))));
    }

    // Runs at the first piece of the body, when the final header block is complete, and reads the
    // status at that moment. The flag makes later calls harmless, so `onHead` is called at most
    // once.
    bool deliverHead() {
        if (headDelivered) return true;
        headDelivered = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        if (handler && handler->onHead && !handler->onHead(response)) {
            stoppedByCaller = true;
            return false;
        }
        return true;
    }

    bool onBody(std::string_view piece) {
        if (!deliverHead()) return false;
        if (!handler) {
            // The body never exceeds the bound, so the subtraction can't wrap, whereas adding the
            // sizes could. With a bound of 10 and 8 bytes held, a piece of 2 fits and one of 3 is
            // refused whole.
            if (piece.size() > largestAnswer - response.body.size()) {
                tooLarge = true;
                return false;
            }
            response.body.append(piece);
            return true;
        }
        if (handler->onData && !handler->onData(piece)) {
            stoppedByCaller = true;
            return false;
        }
        return true;
    }
};

size_t headerCallback(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->onHeaderLine(std::string_view(data, size * count));
    return size * count;
}

size_t writeCallback(char* data, size_t size, size_t count, void* user) {
    // Reporting fewer bytes than were offered is how a callback makes libcurl abort, with
    // CURLE_WRITE_ERROR.
    return static_cast<Transfer*>(user)->onBody(std::string_view(data, size * count)) ? size * count : 0;
}

}  // namespace

// One connection cache, DNS cache and TLS session cache for every request;
// libcurl asks for a lock around each of them.
struct UpstreamClient::Shared {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    Shared() {
        initialiseCurlOnce();
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Shared::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
        // libcurl hands this pointer back to the lock functions, so the object must keep its
        // address; the client holds it through a unique_ptr.
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Shared() { curl_share_cleanup(share); }

    // The kind of data picks the mutex, so DNS look-ups don't wait for the TLS session cache.
    // Shared and exclusive access are treated alike: both lock exclusively.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Shared*>(user)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Shared*>(user)->locks[data].unlock(); }
};

std::optional<std::string> Response::header(std::string_view name) const {
    const std::string wanted = lowerCase(name);
    for (const auto& [key, value] : headers) {
        if (key == wanted) return value;
    }
    return std::nullopt;
}

UpstreamClient::UpstreamClient() : shared_(std::make_unique<Shared>()) {}

UpstreamClient::~UpstreamClient() = default;

Response UpstreamClient::send(const Request& request) {
    return perform(request, nullptr);
}

Response UpstreamClient::stream(const Request& request, const StreamHandler& handler) {
    return perform(request, &handler);
}

Response UpstreamClient::perform(const Request& request, const StreamHandler* handler) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) throw UpstreamError(UpstreamError::Kind::network, "could not start a request");
    CURL* e = easy.get();

    Transfer transfer;
    transfer.handler = handler;
    transfer.largestAnswer = request.largestAnswer;
    transfer.easy = e;

    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers)
        headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    // A body is sent at once, without waiting for a "100 Continue".
    headerList = curl_slist_append(headerList, "Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, &curl_slist_free_all);

    // The low-speed check counts whole seconds, so the time-out is rounded up: 1500 ms becomes 2.
    // The minimum of 1 matters because 0 would switch the check off.
    const long timeoutSeconds = std::max<long>(1, long((request.timeout.count() + 999) / 1000));
    curl_easy_setopt(e, CURLOPT_SHARE, shared_->share);
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which doesn't suit a process with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, kIdleSeconds);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeout.count()));
    // No byte for the whole time-out ends the request.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    if (request.wholeTimeout.count() > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(request.wholeTimeout.count()));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* authorities = std::getenv("SSL_CERT_FILE"); authorities && *authorities)
        curl_easy_setopt(e, CURLOPT_CAINFO, authorities);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &headerCallback);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &writeCallback);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    if (request.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // The custom verb replaces the POST that setting a body implies, so any method other than
        // GET sends its body, even an empty one.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // libcurl keeps only the pointer, so `request.body` must stay unchanged until the transfer
        // ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }

    const CURLcode code = curl_easy_perform(e);
    long newConnections = 0;
    curl_easy_getinfo(e, CURLINFO_NUM_CONNECTS, &newConnections);
    // Added before the result is checked, so connections made by requests that then fail are
    // counted too.
    connectionsOpened_ += newConnections;
    transfer.response.reusedConnection = newConnections == 0;

    // The write error alone doesn't say who stopped the transfer, so the flags decide: the
    // caller's stop is a normal return, an oversized body an error. These checks must precede the
    // general one, which would turn both into a plain network error.
    if (code == CURLE_WRITE_ERROR && transfer.stoppedByCaller) return std::move(transfer.response);
    if (code == CURLE_WRITE_ERROR && transfer.tooLarge)
        throw UpstreamError(UpstreamError::Kind::network, "the answer is too large");
    if (code == CURLE_OPERATION_TIMEDOUT) throw UpstreamError(UpstreamError::Kind::timeout, curl_easy_strerror(code));
    if (code != CURLE_OK) throw UpstreamError(UpstreamError::Kind::network, curl_easy_strerror(code));
    // An answer without a body never reaches the write callback, so its head is delivered here.
    // The result can be ignored, as nothing is left to stop.
    transfer.deliverHead();
    return std::move(transfer.response);
}

}  // namespace zivo::upstream
