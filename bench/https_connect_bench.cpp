#include "platform/http.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

// The client's CPU time for each request on a new HTTPS connection, as an image worker spends it when a server
// closes every connection after its answer. The server runs on a thread of its own, so the benchmark thread's CPU
// time is the client's alone: its connect, handshake, certificate check and the exchange itself.
namespace {

// A loopback HTTPS server with a self-signed certificate for 127.0.0.1 that answers each request with "ok" and
// closes the connection. Keeps its session cache, as real servers do.
class ClosingTlsServer {
public:
    ClosingTlsServer() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("bench"), -1, -1,
                                   0);
        X509_set_issuer_name(cert, name);
        X509_set_pubkey(cert, key);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        for (const char* ext : {"subjectAltName=IP:127.0.0.1", "basicConstraints=critical,CA:TRUE"}) {
            const std::string text(ext);
            const auto eq = text.find('=');
            X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &v3, text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
            X509_add_ext(cert, e, -1);
            X509_EXTENSION_free(e);
        }
        X509_sign(cert, key, EVP_sha256());

        ca_file_ =
            std::filesystem::temp_directory_path() / ("veskora-https-bench-" + std::to_string(::getpid()) + ".pem");
        if (FILE* f = std::fopen(ca_file_.c_str(), "wb")) {
            PEM_write_X509(f, cert);
            std::fclose(f);
        }

        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert);
        SSL_CTX_use_PrivateKey(ctx_, key);
        X509_free(cert);
        EVP_PKEY_free(key);

        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 64);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ClosingTlsServer(const ClosingTlsServer&) = delete;
    ClosingTlsServer& operator=(const ClosingTlsServer&) = delete;
    ~ClosingTlsServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
        thread_.join();
        ::close(listener_);
        SSL_CTX_free(ctx_);
        std::error_code ignored;
        std::filesystem::remove(ca_file_, ignored);
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    const std::filesystem::path& ca_file() const { return ca_file_; }

private:
    void serve() {
        while (!stopping_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                std::string in;
                char buffer[4096];
                while (in.find("\r\n\r\n") == std::string::npos) {
                    const int n = SSL_read(ssl, buffer, sizeof buffer);
                    if (n <= 0) break;
                    in.append(buffer, static_cast<std::size_t>(n));
                }
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(fd);
        }
    }

    std::filesystem::path ca_file_;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// One agent, as one worker keeps it; the server's "Connection: close" makes every request open a new connection.
// The agent trusts the system's CAs and the server's certificate, so this pays for the system store as well.
void https_request_on_new_connection(benchmark::State& state) {
    const ClosingTlsServer server;
    vc::platform::HttpAgentOptions options;
    options.extra_ca_file = server.ca_file();
    vc::platform::HttpAgent agent(options);
    const std::string url = server.url();
    for (auto _ : state) {
        auto response = agent.get(url);
        auto body = response ? response->read_text() : std::expected<std::string, vc::platform::HttpError>{};
        if (!response || !body || *body != "ok") {
            state.SkipWithError("request failed");
            break;
        }
    }
}
BENCHMARK(https_request_on_new_connection)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The system's CAs alone, which do not cover the server: each connection gets as far as the certificate check and
// fails there, so this measures connection setup with the production trust configuration.
void https_refused_certificate_with_system_store(benchmark::State& state) {
    const ClosingTlsServer server;
    vc::platform::HttpAgent agent;
    const std::string url = server.url();
    for (auto _ : state) {
        auto response = agent.get(url);
        if (response || response.error().kind != vc::platform::HttpErrorKind::Tls) {
            state.SkipWithError("the certificate was not refused");
            break;
        }
    }
}
BENCHMARK(https_refused_certificate_with_system_store)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
