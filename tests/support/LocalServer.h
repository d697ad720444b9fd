// A tiny HTTP/1.1 server on 127.0.0.1 for tests of network clients: each request gets the
// reply that the test's handler makes for its target, once, then the connection closes.
// With tls, it speaks HTTPS with a freshly made self-signed certificate (which a client
// that verifies must refuse).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bvtest {

struct LocalReply {
    int status = 200;
    std::string body;
    bool neverAnswer = false;  // keeps the connection open without a byte until the server stops
    std::string location;      // a Location header for redirects
};

class LocalServer {
public:
    using Handler = std::function<LocalReply(const std::string& target)>;
    explicit LocalServer(Handler handler, bool tls = false);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;
    // The request targets (path and query) received so far.
    std::vector<std::string> targets() const;
    // The request lines with their header fields, one text per request, in order.
    std::vector<std::string> requestHeads() const;
    int requestCount() const;

private:
    void acceptLoop();
    void serve(int fd);

    Handler handler_;
    bool tls_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    void* sslContext_ = nullptr;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::vector<std::string> heads_;
    std::vector<int> clients_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace bvtest
