#include "platform/http.h"

#include "platform/http_backend.h"
#include "platform/linux/pem_certificates.h"
#include "platform/linux/sigpipe_guard.h"
#include "platform/os.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

// libcurl's multi interface drives each transfer only while the reader waits for bytes, so a body is pulled at the
// reader's pace (the write callback pauses the transfer once a chunk is buffered), the read time-out can be
// measured as the longest silence the reader sees, and the request's deadline bounds every wait (CURLOPT_TIMEOUT_MS
// would count each redirect afresh and end as the read time-out does). Transfers of one agent share the multi
// handle's connection pool and its parsed CA store; TLS sessions and resolved names are shared process-wide among
// agents that trust the same CAs.
namespace vc::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Buffered body bytes beyond which the transfer pauses until the reader catches up.
constexpr std::size_t kBufferLimit = 64 * 1024;

std::unexpected<HttpError> fail(HttpErrorKind kind, std::string text) {
    return std::unexpected(HttpError{kind, 0, std::move(text)});
}

void init_curl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A share handle with a lock per kind of data, for easy handles on any thread.
struct Share {
    CURLSH* handle = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Share*>(self)->locks[static_cast<std::size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Share*>(self)->locks[static_cast<std::size_t>(data)].unlock();
    }
};

// The share for one trust configuration, made on first use and kept for the life of the process (detached workers
// may still be mid-transfer at exit). A resumed TLS session skips the certificate check, so agents that trust
// different CAs must never resume each other's sessions: the key is the extra CA file's content, not its name.
CURLSH* share_for(const std::string& trust_key) {
    static std::mutex mutex;
    static auto* shares = new std::map<std::string, std::unique_ptr<Share>>;
    const std::lock_guard lock(mutex);
    auto& share = (*shares)[trust_key];
    if (!share) {
        auto made = std::make_unique<Share>();
        made->handle = curl_share_init();
        if (made->handle == nullptr) return nullptr;
        curl_share_setopt(made->handle, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(made->handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(made->handle, CURLSHOPT_USERDATA, made.get());
        curl_share_setopt(made->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(made->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        share = std::move(made);
    }
    return share->handle;
}


struct Multi {
    CURLM* handle = curl_multi_init();
    Multi() = default;
    Multi(const Multi&) = delete;
    Multi& operator=(const Multi&) = delete;
    ~Multi() { curl_multi_cleanup(handle); }
};

// One request and its answer on one easy handle, which lives in the agent's multi handle until this goes.
class Transfer {
public:
    Transfer(std::shared_ptr<Multi> multi, const HttpAgentOptions& options)
        : multi_(std::move(multi)), easy_(curl_easy_init()), read_timeout_(options.read_timeout) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        const posix::SigpipeGuard guard;
        if (added_) curl_multi_remove_handle(multi_->handle, easy_);
        curl_easy_cleanup(easy_);
        curl_slist_free_all(request_headers_);
    }

    std::expected<void, HttpError> start(const HttpExchange& request, const HttpAgentOptions& options) {
        if (easy_ == nullptr || multi_->handle == nullptr) return fail(HttpErrorKind::Io, "network error");
        deadline_ = request.deadline;
        CURL* e = easy_;
        curl_easy_setopt(e, CURLOPT_PRIVATE, this);
        curl_easy_setopt(e, CURLOPT_URL, request.url.text().c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);      // the agent has normalised the target already
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // the agent follows redirects itself
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::max<long long>(options.connect_timeout.count(), 1)));
        // The system's trust comes from the CA bundle alone: libcurl keeps a parsed store across connections only
        // without a CA directory, and the distribution's directory holds the same certificates as its bundle.
        curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        std::string trust_key;
        if (!options.extra_ca_file.empty()) {
            // Read once per request, so that the certificates trusted and the share chosen for them always agree.
            if (auto pem = read_regular_file(options.extra_ca_file, kMaxCaFileBytes)) extra_ca_ = std::move(*pem);
            trust_key = extra_ca_ ? "pem:" + *extra_ca_ : "unreadable";
            curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &Transfer::on_ssl_context);
            curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, this);
        }
        if (extra_ca_ || options.extra_ca_file.empty()) {
            if (CURLSH* share = share_for(trust_key)) curl_easy_setopt(e, CURLOPT_SHARE, share);
        }
        if (!options.user_agent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, options.user_agent.c_str());

        for (const HttpHeader& h : request.headers) {
            // "Name;" is libcurl's way to send a header with an empty value.
            const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            append_header(line);
        }
        // Ask for the answer at once rather than after a 100 Continue.
        append_header("Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, request_headers_);

        if (request.has_body) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.data());
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::on_prereq);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, this);

        if (curl_multi_add_handle(multi_->handle, e) != CURLM_OK) return fail(HttpErrorKind::Io, "network error");
        added_ = true;
        return run_until([this] { return head_done_; });
    }

    int status() const { return status_; }
    std::vector<HttpHeader> take_headers() { return std::move(headers_); }

    std::expected<std::size_t, HttpError> read(char* out, std::size_t size) {
        if (failed_) return std::unexpected(*failed_);
        if (taken_ == buffer_.size()) {
            buffer_.clear();
            taken_ = 0;
            if (paused_) {
                paused_ = false;
                const posix::SigpipeGuard guard;
                curl_easy_pause(easy_, CURLPAUSE_CONT);  // may hand over the held-back chunk at once
            }
        }
        if (taken_ == buffer_.size()) {
            if (auto ran = run_until([this] { return taken_ < buffer_.size(); }); !ran) {
                failed_ = ran.error();
                return std::unexpected(ran.error());
            }
        }
        if (taken_ == buffer_.size()) return 0;  // the transfer ended cleanly with nothing left
        const std::size_t n = std::min(size, buffer_.size() - taken_);
        std::memcpy(out, buffer_.data() + taken_, n);
        taken_ += n;
        return n;
    }

private:
    void append_header(const std::string& line) {
        if (curl_slist* grown = curl_slist_append(request_headers_, line.c_str())) request_headers_ = grown;
    }

    // Runs the agent's transfers until `ready` holds or this one ends. Silence counts against the read time-out
    // only once a connection stands and only while this call waits; the deadline counts whatever arrives.
    template <class Ready>
    std::expected<void, HttpError> run_until(Ready ready) {
        const auto start = Clock::now();
        const posix::SigpipeGuard guard;
        for (;;) {
            if (ready()) return {};
            if (done_) return finish();
            if (Clock::now() >= deadline_) return std::unexpected(request_timed_out());
            int running = 0;
            if (curl_multi_perform(multi_->handle, &running) != CURLM_OK)
                return fail(HttpErrorKind::Io, "network error");
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_->handle, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* owner = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
                if (owner != nullptr) {
                    owner->done_ = true;
                    owner->result_ = msg->data.result;
                }
            }
            if (ready()) return {};
            if (done_) return finish();
            long wait_ms = std::clamp<long long>(
                std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count(), 0, 1000);
            if (connected_) {
                const auto quiet_since = std::max(activity_, start);
                const auto remaining =
                    std::chrono::ceil<std::chrono::milliseconds>(quiet_since + read_timeout_ - Clock::now()).count();
                if (remaining <= 0) return fail(HttpErrorKind::TimedOut, "read timed out");
                wait_ms = std::min<long>(wait_ms, static_cast<long>(remaining));
            }
            curl_multi_poll(multi_->handle, nullptr, 0, static_cast<int>(wait_ms), nullptr);
        }
    }

    std::expected<void, HttpError> finish() {
        if (result_ == CURLE_OK) {
            if (!head_done_) return fail(HttpErrorKind::Io, "invalid HTTP response");
            return {};
        }
        return std::unexpected(error_for(result_));
    }

    HttpError error_for(CURLcode code) const {
        using K = HttpErrorKind;
        switch (code) {
            case CURLE_COULDNT_RESOLVE_HOST:
                return {K::Connect, 0, "host not found"};
            case CURLE_COULDNT_CONNECT: {
                long os_error = 0;
                curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &os_error);
                return {K::Connect, 0, os_error == ECONNREFUSED ? "connection refused" : "could not connect"};
            }
            case CURLE_OPERATION_TIMEDOUT:
                return connected_ ? HttpError{K::TimedOut, 0, "read timed out"}
                                  : HttpError{K::Connect, 0, "connect timed out"};
            case CURLE_PEER_FAILED_VERIFICATION: {
                // libcurl checks the name itself once OpenSSL accepted the chain, and then leaves "unspecified" as
                // the verify result.
                long verify = X509_V_OK;
                curl_easy_getinfo(easy_, CURLINFO_SSL_VERIFYRESULT, &verify);
                const bool name = verify == X509_V_OK || verify == X509_V_ERR_UNSPECIFIED ||
                                  verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH;
                return {K::Tls, 0, name ? "certificate name mismatch" : "certificate verify failed"};
            }
            case CURLE_SSL_CACERT_BADFILE:
                return {K::Tls, 0, "CA file unreadable"};
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CIPHER:
            case CURLE_SSL_ENGINE_INITFAILED:
            case CURLE_SSL_ISSUER_ERROR:
            case CURLE_SSL_CRL_BADFILE:
                return {K::Tls, 0, "TLS handshake failed"};
            case CURLE_WEIRD_SERVER_REPLY:
            case CURLE_UNSUPPORTED_PROTOCOL:  // an HTTP/0.9 answer
            case CURLE_BAD_CONTENT_ENCODING:
                return {K::Io, 0, "invalid HTTP response"};
            case CURLE_GOT_NOTHING:
                return {K::Io, 0, "empty reply"};
            case CURLE_PARTIAL_FILE:
            case CURLE_RECV_ERROR:
            case CURLE_SEND_ERROR:
                return {K::Io, 0, "connection lost"};
            default:
                return {K::Io, 0, "network error"};
        }
    }

    static int on_prereq(void* self, char*, char*, int, int) {
        auto* t = static_cast<Transfer*>(self);
        t->connected_ = true;
        t->activity_ = Clock::now();
        return CURL_PREREQFUNC_OK;
    }

    // libcurl passes 1 for the item size: `n` counts bytes.
    static std::size_t on_header(char* data, std::size_t, std::size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        t->activity_ = Clock::now();
        if (t->head_done_) return n;  // trailers of a chunked body
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            // A new head: an interim 1xx answer may have come before.
            t->headers_.clear();
            const std::size_t space = line.find(' ');
            t->status_ = 0;
            for (std::size_t i = space == std::string_view::npos ? line.size() : space + 1;
                 i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
                t->status_ = t->status_ * 10 + (line[i] - '0');
            }
        } else if (line.empty()) {
            t->head_done_ = t->status_ >= 200;
        } else if (auto header = parse_header_line(line)) {
            t->headers_.push_back(std::move(*header));
        }
        return n;
    }

    static std::size_t on_body(char* data, std::size_t, std::size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        if (t->buffer_.size() - t->taken_ >= kBufferLimit) {
            t->paused_ = true;
            return CURL_WRITEFUNC_PAUSE;  // handed over again once unpaused
        }
        t->activity_ = Clock::now();
        t->buffer_.append(data, n);
        return n;
    }

    // Adds the extra CAs to the context's store, which may be the agent's cached one: adding a certificate it
    // already holds changes nothing, and that store is never used by an agent with other CAs.
    static CURLcode on_ssl_context(CURL*, void* ctx, void* self) {
        const auto* t = static_cast<Transfer*>(self);
        if (!t->extra_ca_) return CURLE_SSL_CACERT_BADFILE;
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ctx));
        return add_pem_certificates(store, *t->extra_ca_) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
    }

    std::shared_ptr<Multi> multi_;
    CURL* easy_;
    std::chrono::milliseconds read_timeout_;
    Clock::time_point deadline_ = Clock::time_point::max();
    curl_slist* request_headers_ = nullptr;
    bool added_ = false;
    std::optional<std::string> extra_ca_;  // the extra CA file's PEM text, when one is set and readable

    bool connected_ = false;  // a connection stands and the request is on its way
    Clock::time_point activity_{};
    int status_ = 0;
    std::vector<HttpHeader> headers_;
    bool head_done_ = false;

    std::string buffer_;
    std::size_t taken_ = 0;
    bool paused_ = false;
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
    std::optional<HttpError> failed_;
};

class CurlBody final : public HttpResponse::Body {
public:
    explicit CurlBody(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
    std::expected<std::size_t, HttpError> read(char* buffer, std::size_t size) override {
        return transfer_->read(buffer, size);
    }

private:
    std::unique_ptr<Transfer> transfer_;
};

class CurlBackend final : public HttpAgent::Backend {
public:
    explicit CurlBackend(const HttpAgentOptions& options) : options_(options) {
        init_curl();
        multi_ = std::make_shared<Multi>();
    }

    std::expected<HttpAnswer, HttpError> exchange(const HttpExchange& request) override {
        auto transfer = std::make_unique<Transfer>(multi_, options_);
        if (auto started = transfer->start(request, options_); !started) return std::unexpected(started.error());
        HttpAnswer answer;
        answer.status = transfer->status();
        answer.headers = transfer->take_headers();
        answer.body = std::make_unique<CurlBody>(std::move(transfer));
        return answer;
    }

private:
    HttpAgentOptions options_;
    std::shared_ptr<Multi> multi_;
};

}  // namespace

std::shared_ptr<HttpAgent::Backend> make_http_backend(const HttpAgentOptions& options) {
    return std::make_shared<CurlBackend>(options);
}

}  // namespace vc::platform
