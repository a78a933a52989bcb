#pragma once

// A real HTTPS server on the loopback interface that stands in for the
// catalog and mirror hosts: the Python script loopback_server.py beside this
// file, started as a child process with certificates made for this run by
// openssl. The test trusts the run's own certificate authority through the
// transfer's test seam; verification is never switched off.
//
// Three TLS ports: the right name (certificate for 127.0.0.1 and localhost),
// a wrong name (certificate for another host from the same authority) and an
// untrusted one (right name, unrelated authority); and a port that refuses
// connections. Responses come from a route table the test writes; the
// server logs every request and every stall it makes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace TestSupport {

// One answer of a route.
struct LoopbackResponse {
    int status = 200;
    std::string body;
    std::filesystem::path file;         // sent instead of the body when set
    std::string location;               // a Location header when not empty
    std::int64_t declaredLength = -1;   // a Content-Length other than the body's (a cut body)
    std::size_t chunkBytes = 0;         // send the body in pieces of this size...
    int delayMs = 0;                    // ...pausing this long between them
    std::int64_t stallAfter = -1;       // stop after this many bytes, log it and wait
};

struct LoopbackRequest {
    std::string method;
    std::string path;
    std::string userAgent;
};

class LoopbackHttpsServer {
public:
    // Makes the certificates, starts the server and sets no_proxy for the
    // loopback addresses. Throws std::runtime_error when python3 or openssl
    // fail.
    LoopbackHttpsServer();
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // The PEM file of the run's certificate authority.
    std::filesystem::path certificateAuthority() const;

    // URLs of `path` (starting with "/", as the request line carries it).
    std::string url(std::string_view path) const;
    std::string wrongNameUrl(std::string_view path) const;
    std::string untrustedUrl(std::string_view path) const;
    std::string refusedUrl(std::string_view path) const;
    std::string plainHttpUrl(std::string_view path) const;

    // Route table; a path without a route answers 404. A route's n-th
    // request gets the n-th response of its list, the last one repeating.
    void route(std::string_view path, std::vector<LoopbackResponse> responses);
    void serveBytes(std::string_view path, std::string body, int status = 200);
    void serveFile(std::string_view path, const std::filesystem::path& file);
    void redirect(std::string_view path, std::string location, int status = 302);
    // Forgets every route and the request counts of sequences.
    void clearRoutes();

    // The requests since the last forgetRequests, in arrival order.
    std::vector<LoopbackRequest> requests() const;
    // Whether a response of `path` has stalled (the notice follows the sent bytes).
    bool stallAnnounced(std::string_view path) const;
    void forgetRequests();

private:
    void makeCertificates() const;
    void startServer();
    // Ends the server and removes the run's folder.
    void stop();
    void writeRouteTable();
    std::vector<std::vector<std::string>> logLines() const;
    std::string urlOn(std::string_view scheme, int port, std::string_view path) const;

    std::filesystem::path folder_;
    pid_t child_ = -1;
    int refusingSocket_ = -1;
    int rightPort_ = 0;
    int wrongNamePort_ = 0;
    int untrustedPort_ = 0;
    int refusedPort_ = 0;
    std::uint64_t generation_ = 0;
    std::vector<std::pair<std::string, std::vector<LoopbackResponse>>> routes_;
};

}  // namespace TestSupport
