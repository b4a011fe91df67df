/*
 * Runs HTTP requests on libcurl's multi interface, so a caller never waits for an answer. Send
 * configures a curl handle and files it with its Transfer record; Poll then drives the sockets,
 * and Finish turns each ended transfer into an HttpResult. Requests that cannot start are queued
 * as failures, so every completion is called from Poll and none from inside Send. Nothing advances
 * between Poll calls, so it has to be called regularly.
 */
#include "engine/net/curl_http_client.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <curl/curl.h>

#include "engine/core/log.h"

namespace zk {

namespace {

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// matter too: std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// curl's global setup is shared by the whole process, so call_once lets several clients be
// constructed, even from different threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The result is a view into the caller's text, so it must not outlive it. Text made only of
// whitespace becomes empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Rounds to whole milliseconds: 2.5 gives 2500. Zero and negative values give 0, which curl takes
// as no limit for the whole transfer but as its own default for the connect timeout.
long Milliseconds(double seconds) {
    return seconds > 0 ? std::lround(seconds * 1000.0) : 0;
}

}  // namespace

// Header names are case-insensitive in HTTP. When a name occurs more than once, the first one
// received wins.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name)) return value;
    return std::nullopt;
}

struct CurlHttpClient::Impl {
    // curl keeps raw pointers to this record and to its error buffer and request body, so it must
    // stay at one address until the easy handle is cleaned up. That is why it is held by
    // unique_ptr.
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HttpRequest request;
        HttpCompletion onComplete;
        HttpResponse response;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Completions of transfers that could not even start; delivered by the next Poll(), as promised.
    std::vector<std::pair<HttpCompletion, std::string>> failedToStart;

    // Called once per received chunk. The size is tested before appending, so the stored body
    // never exceeds the cap even when the server announced no length.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        if (transfer->response.body.size() + bytes > MAX_BODY_BYTES) {
            transfer->tooLarge = true;
            return 0;  // makes curl end the transfer with a write error
        }
        transfer->response.body.append(data, bytes);
        return bytes;
    }

    // Called once per header line. Splitting at the first colon keeps later ones in the value, as
    // in "Host: a:80", and Trim drops the line ending. The blank line closing the headers has no
    // colon and is skipped.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new status line (after "100 Continue" or a redirect): only the last response's headers count.
            transfer->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            transfer->response.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                                    std::string(Trim(line.substr(colon + 1))));
        }
        return size * count;
    }

    // Takes the transfer out of the map and appends its outcome to `done` without calling the
    // completion. The local unique_ptr keeps the buffers curl points to alive until the handle is
    // cleaned up.
    void Finish(CURL* easy, CURLcode code, std::vector<std::pair<HttpCompletion, HttpResult>>& done) {
        auto found = transfers.find(easy);
        if (found == transfers.end()) return;
        auto transfer = std::move(found->second);
        transfers.erase(found);
        HttpResult result;
        if (code == CURLE_OK) {
            if (transfer->request.connectOnly) {
                // A connect-only probe has no HTTP answer, so an empty response stands for
                // success.
                result.response = HttpResponse{};
            } else {
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
                result.response = std::move(transfer->response);
            }
        } else if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = "response body larger than " + std::to_string(MAX_BODY_BYTES) + " bytes";
        } else {
            // The buffer holds curl's detailed message, if it wrote one; otherwise the generic
            // text for the code is used.
            result.error = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headerList);
        done.emplace_back(std::move(transfer->onComplete), std::move(result));
    }
};

CurlHttpClient::CurlHttpClient() : _impl(std::make_unique<Impl>()) {
    GlobalInit();
    _impl->multi = curl_multi_init();
    if (!_impl->multi) log::Error("HTTP client: curl_multi_init failed; every request will fail");
}

// Requests still in flight are dropped without calling their completions. Each easy handle leaves
// the multi handle before either is freed, and a header list is freed only after the handle using
// it.
CurlHttpClient::~CurlHttpClient() {
    for (auto& [easy, transfer] : _impl->transfers) {
        curl_multi_remove_handle(_impl->multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headerList);
    }
    if (_impl->multi) curl_multi_cleanup(_impl->multi);
}

void CurlHttpClient::Send(HttpRequest request, HttpCompletion onComplete) {
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->request = std::move(request);
    transfer->onComplete = std::move(onComplete);
    CURL* easy = _impl->multi ? curl_easy_init() : nullptr;
    if (!easy) {
        // Queued rather than called here, so the caller's completion never runs before Send
        // returns.
        _impl->failedToStart.emplace_back(std::move(transfer->onComplete), "cannot create a transfer");
        return;
    }
    const HttpRequest& r = transfer->request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(r.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(r.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A proxy named in the environment serves the outside world; the local server on loopback is reached
    // directly.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (r.connectOnly) {
        curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    } else {
        if (r.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // curl does not copy this data; it reads the body from the Transfer while sending.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        } else if (r.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        bool hasContentType = false;
        for (const auto& [name, value] : r.headers) {
            std::string line = name;
            line += value.empty() ? ";" : ": " + value;  // "Name;" sends an empty header
            transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
            hasContentType = hasContentType || EqualsIgnoreCase(name, "Content-Type");
        }
        // curl would add a form content type to a POST and ask "Expect: 100-continue" for a large body; neither
        // is the caller's: the first misleads servers, the second costs a round trip.
        if (!hasContentType) transfer->headerList = curl_slist_append(transfer->headerList, "Content-Type:");
        // A name with nothing after the colon tells curl to leave out the header it would add
        // itself.
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
        // An announced size past the cap fails before any of the body is read.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_BODY_BYTES));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    }
    if (curl_multi_add_handle(_impl->multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headerList);
        _impl->failedToStart.emplace_back(std::move(transfer->onComplete), "cannot start the transfer");
        return;
    }
    // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl stay
    // valid.
    _impl->transfers.emplace(easy, std::move(transfer));
}

void CurlHttpClient::Poll() {
    std::vector<std::pair<HttpCompletion, HttpResult>> done;
    for (auto& [completion, error] : _impl->failedToStart)
        done.emplace_back(std::move(completion), HttpResult{std::nullopt, error});
    // Cleared before completions run, so a failure queued by a Send inside one waits for the next
    // Poll.
    _impl->failedToStart.clear();
    if (!_impl->transfers.empty()) {
        int running = 0;
        curl_multi_perform(_impl->multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(_impl->multi, &queued)) {
            // Finish gets the handle and code by value because removing the handle invalidates
            // `message`.
            if (message->msg == CURLMSG_DONE) _impl->Finish(message->easy_handle, message->data.result, done);
        }
    }
    // Completions run last: they may send new requests, which must not disturb the loop above.
    for (auto& [completion, result] : done) {
        if (!completion) continue;
        try {
            completion(std::move(result));
        } catch (const std::exception& exception) {
            log::Error("HTTP client: a completion threw: {}", exception.what());
        }
    }
}

// Includes failures not yet delivered. A request is no longer counted by the time its completion
// runs.
std::size_t CurlHttpClient::InFlight() const {
    return _impl->transfers.size() + _impl->failedToStart.size();
}

}  // namespace zk
