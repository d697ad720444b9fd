/*
 * Accepts loopback connections on one thread and gives each a worker thread of its own. A worker
 * reads one request head, records it under the mutex, asks the handler for a reply and sends it,
 * so the handler may run on several threads at once. The destructor wakes the acceptor through a
 * pipe, shuts the connections down to unblock the workers, and closes descriptors only after
 * joining the threads.
 */
#include "LocalServer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace bvtest {

namespace {

// Issuer and subject are the same name and the certificate's own key signs it. Signing comes last
// because it covers the other fields. The context keeps its own references, so both objects can be
// freed here.
SSL_CTX* makeSelfSignedContext() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ctx;
}

bool sendAll(int fd, SSL* ssl, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        // A send may take only part of the text. MSG_NOSIGNAL makes a hung-up plain socket return
        // an error instead of raising SIGPIPE.
        const int n = ssl ? SSL_write(ssl, text.data() + sent, int(text.size() - sent))
                          : int(::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL));
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

}  // namespace

LocalServer::LocalServer(Handler handler, bool tls) : handler_(std::move(handler)), tls_(tls) {
    if (tls_) sslContext_ = makeSelfSignedContext();
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, read back below.
    address.sin_port = 0;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::pipe(stopPipe_) != 0)
        throw std::runtime_error("The local test server cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalServer::~LocalServer() {
    stopping_ = true;
    [[maybe_unused]] auto written = ::write(stopPipe_[1], "x", 1);
    // Once the acceptor has ended, clients_ and workers_ no longer grow.
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& worker : workers_) worker.join();
    // Closed only now: a number closed while a worker still used it could be reused for another
    // file.
    for (int fd : clients_) ::close(fd);
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
    if (sslContext_) SSL_CTX_free(static_cast<SSL_CTX*>(sslContext_));
}

std::string LocalServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy, since workers may append meanwhile.
std::vector<std::string> LocalServer::targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

std::vector<std::string> LocalServer::requestHeads() const {
    std::lock_guard lock(mutex_);
    return heads_;
}

int LocalServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return int(targets_.size());
}

void LocalServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents || stopping_) return;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The descriptor is listed before its worker starts, so the destructor can always unblock
        // that worker.
        std::lock_guard lock(mutex_);
        clients_.push_back(fd);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void LocalServer::serve(int fd) {
    SSL* ssl = nullptr;
    if (tls_) {
        ssl = SSL_new(static_cast<SSL_CTX*>(sslContext_));
        SSL_set_fd(ssl, fd);
        // A failed handshake ends here, so it adds nothing to targets_ or requestCount().
        if (SSL_accept(ssl) <= 0) {  // a verifying client hangs up here
            SSL_free(ssl);
            return;
        }
    }
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int n = ssl ? SSL_read(ssl, buffer, sizeof buffer) : int(::recv(fd, buffer, sizeof buffer, 0));
        if (n <= 0) break;
        request.append(buffer, size_t(n));
    }
    const auto firstSpace = request.find(' ');
    const auto secondSpace = request.find(' ', firstSpace + 1);
    // "GET /a?b=1 HTTP/1.1" has spaces at 3 and 10, giving the 6 characters "/a?b=1". Without two
    // spaces nothing is recorded or answered.
    if (firstSpace != std::string::npos && secondSpace != std::string::npos) {
        const std::string target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        {
            // Recorded before the reply, so a client that has its answer finds its target listed.
            // The lock ends before the handler runs, so a slow handler does not block other
            // workers.
            std::lock_guard lock(mutex_);
            targets_.push_back(target);
            heads_.push_back(request.substr(0, request.find("\r\n\r\n")));
        }
        const LocalReply reply = handler_(target);
        if (reply.neverAnswer) {
            // Discards input until the client hangs up or the destructor shuts the socket down.
            while ((ssl ? SSL_read(ssl, buffer, sizeof buffer) : int(::recv(fd, buffer, sizeof buffer, 0))) > 0) {
            }
        } else {
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nContent-Length: " +
                               std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
            if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
            sendAll(fd, ssl, head + "\r\n" + reply.body);
        }
    }
    // The connection is shut down but not closed, because its number is still in clients_ for the
    // destructor.
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::shutdown(fd, SHUT_RDWR);
}

}  // namespace bvtest
