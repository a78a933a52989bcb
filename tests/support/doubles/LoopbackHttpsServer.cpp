/*
 * Runs a python3 child process as an HTTPS server for tests and steers it through files in a
 * temporary folder. The constructor prepares the folder, certificates, refusing socket, route
 * table and empty log before it starts the child, which is handed the paths of these files. After
 * that, a route change reaches the child as a rewritten routes.json, while its records come back
 * through requests.log, read afresh for each query. The pipe between them carries one line, the
 * ports. A failed constructor and the destructor both clean up through stop().
 */
#include "LoopbackHttpsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

// POSIX leaves this declaration to the program. Passing it on gives the children this process's
// PATH and other variables.
extern char** environ;

namespace fs = std::filesystem;

namespace TestSupport {

namespace {

// How long the server may take to report its ports: only a guard against a
// server that never starts, not a bound on the test.
constexpr int kStartWaitMilliseconds = 60000;

// Hex lets arbitrary bytes, even quotes and newlines, stand in a JSON string without escaping: "a"
// and a newline become "610a".
std::string hexOf(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and index before the digits.
        const auto byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

// Runs a program found on PATH with its output discarded; throws unless it
// exits with 0.
void runQuietly(const std::vector<std::string>& arguments)
{
    // The pointers borrow the strings of the arguments, which must stay alive and unchanged until
    // the spawn returns.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    // An interrupted wait is repeated; leaving the loop then would let the initial status of 0
    // pass for a clean exit.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit code and counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed: " + arguments[1]);
}

// Replaces the whole content, so an empty text empties the file; binary mode keeps the bytes as
// given.
void writeText(const fs::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// A key and a certificate for `subjectAltName`, signed by `authority`.
void makeServerCertificate(const fs::path& folder, const std::string& name, const std::string& authority,
                           const std::string& subjectAltName, int serial)
{
    const fs::path key = folder / (name + ".key");
    const fs::path request = folder / (name + ".csr");
    const fs::path extensions = folder / (name + ".ext");
    writeText(extensions, "subjectAltName=" + subjectAltName +
                              "\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                              "extendedKeyUsage=serverAuth\n");
    // With -nodes the key is stored unencrypted, so openssl asks for no passphrase, which nobody
    // could answer here.
    runQuietly({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                key.string(), "-out", request.string(), "-subj", "/CN=" + name});
    // The extensions are given at signing, because this step does not copy them from the request
    // by default. The authority's .pem and .key must already exist.
    runQuietly({"openssl", "x509", "-req", "-in", request.string(), "-CA", (folder / (authority + ".pem")).string(),
                "-CAkey", (folder / (authority + ".key")).string(), "-set_serial", std::to_string(serial), "-days",
                "2", "-extfile", extensions.string(), "-out", (folder / (name + ".pem")).string()});
}

// Makes a self-signed certificate. Clients accept it as an issuer because of CA:TRUE and
// keyCertSign.
void makeAuthority(const fs::path& folder, const std::string& name)
{
    runQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", (folder / (name + ".key")).string(), "-out", (folder / (name + ".pem")).string(), "-days",
                "2", "-subj", "/CN=Veskara loopback " + name, "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

// A bound socket that never listens: connections to its port are refused,
// and no other program can take the port meanwhile.
int bindRefusingSocket(int& port)
{
    // Close-on-exec keeps the server child from inheriting the socket, so closing it here really
    // frees the port.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, so bind picks a free one and getsockname then tells
    // which.
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    // The port is stored in network byte order: the bytes 0x1F 0x90 mean 8080.
    port = ntohs(address.sin_port);
    return descriptor;
}

// Returns the text up to the first newline, without it. Reading byte by byte takes nothing beyond
// that line from the pipe. The time limit applies to each wait for a byte, not to the line as a
// whole.
std::string readLine(int descriptor)
{
    std::string line;
    char c = 0;
    while (true) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, kStartWaitMilliseconds) <= 0)
            throw std::runtime_error("the loopback server did not start");
        const ssize_t got = ::read(descriptor, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 means that no writing end of the pipe is open any more.
        if (got <= 0)
            throw std::runtime_error("the loopback server ended before reporting its ports");
        if (c == '\n')
            return line;
        line.push_back(c);
    }
}

// Text goes out as hex and numbers as they are, including the -1 defaults; file and location are
// left out when empty. A body of "ok" is written as "6f6b".
std::string responseJson(const LoopbackResponse& response)
{
    std::ostringstream json;
    json << "{\"status\":" << response.status << ",\"body\":\"" << hexOf(response.body) << '"';
    if (!response.file.empty())
        json << ",\"file\":\"" << hexOf(response.file.string()) << '"';
    if (!response.location.empty())
        json << ",\"location\":\"" << hexOf(response.location) << '"';
    json << ",\"length\":" << response.declaredLength << ",\"chunk\":" << response.chunkBytes
         << ",\"delay_ms\":" << response.delayMs << ",\"stall_after\":" << response.stallAfter << '}';
    return json.str();
}

// Keeps empty fields, so positions stay fixed: "a", two tabs and "b" give three fields, the middle
// one empty. A line without a tab gives one field.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

}  // namespace

LoopbackHttpsServer::LoopbackHttpsServer()
{
    // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
    // real folder name.
    std::string pattern = (fs::temp_directory_path() / "veskara-loopback-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    // libcurl honours the proxy variables; the loopback hosts must bypass them.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // The destructor does not run when a constructor throws, so the child, socket and folder made
    // so far must be released here.
    try {
        makeCertificates();
        refusingSocket_ = bindRefusingSocket(refusedPort_);
        writeRouteTable();
        writeText(folder_ / "requests.log", "");
        startServer();
    } catch (...) {
        stop();
        throw;
    }
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    stop();
}

// Each resource is reset once released, so a second call does nothing and a half-built object can
// be stopped too.
void LoopbackHttpsServer::stop()
{
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        // Reaps the child, leaving no zombie, and makes sure it has ended before its folder is
        // removed.
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
    }
    if (refusingSocket_ >= 0) {
        ::close(refusingSocket_);
        refusingSocket_ = -1;
    }
    // The overload with an error code reports a failed removal without throwing, as the destructor
    // needs.
    std::error_code ignored;
    if (!folder_.empty())
        fs::remove_all(folder_, ignored);
    folder_.clear();
}

// The authorities come first, since signing needs their keys. "wrong" has a valid chain but
// another host name; "untrusted" has the right name but an issuer that a client trusting only
// authority.pem rejects. The IP entry is needed because the URLs use the numeric address.
void LoopbackHttpsServer::makeCertificates() const
{
    makeAuthority(folder_, "authority");
    makeAuthority(folder_, "stranger");
    makeServerCertificate(folder_, "right", "authority", "IP:127.0.0.1,DNS:localhost", 1);
    makeServerCertificate(folder_, "wrong", "authority", "DNS:wrong-name.invalid", 2);
    makeServerCertificate(folder_, "untrusted", "stranger", "IP:127.0.0.1,DNS:localhost", 3);
}

void LoopbackHttpsServer::startServer()
{
    int output[2];
    // Close-on-exec on both ends keeps the originals out of the child.
    if (::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const std::string script = VESKARA_LOOPBACK_SERVER_SCRIPT;
    const std::string folder = folder_.string();
    const std::string table = (folder_ / "routes.json").string();
    const std::string log = (folder_ / "requests.log").string();
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(folder.c_str()), const_cast<char*>(table.c_str()),
                    const_cast<char*>(log.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 1 does not carry close-on-exec, so it survives as the child's
    // standard output.
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    const int spawned = posix_spawnp(&child_, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        // A failed spawn leaves the id unspecified; with -1, stop() signals no process.
        child_ = -1;
        ::close(output[0]);
        throw std::runtime_error("cannot start python3");
    }
    // This process has closed its own writing end, so a child that dies early shows as end of file
    // instead of using up the time limit.
    std::string line;
    try {
        line = readLine(output[0]);
    } catch (...) {
        ::close(output[0]);
        throw;
    }
    ::close(output[0]);
    std::istringstream words(line);
    std::string tag;
    // The order of the ports is fixed: "PORTS 41001 41002 41003" makes 41001 the right one, 41002
    // the wrong name and 41003 the untrusted one.
    words >> tag >> rightPort_ >> wrongNamePort_ >> untrustedPort_;
    // The stream check catches a missing or non-numeric port.
    if (tag != "PORTS" || !words)
        throw std::runtime_error("unexpected loopback server report: " + line);
}

fs::path LoopbackHttpsServer::certificateAuthority() const
{
    return folder_ / "authority.pem";
}

std::string LoopbackHttpsServer::urlOn(std::string_view scheme, int port, std::string_view path) const
{
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::string LoopbackHttpsServer::url(std::string_view path) const
{
    return urlOn("https", rightPort_, path);
}

std::string LoopbackHttpsServer::wrongNameUrl(std::string_view path) const
{
    return urlOn("https", wrongNamePort_, path);
}

std::string LoopbackHttpsServer::untrustedUrl(std::string_view path) const
{
    return urlOn("https", untrustedPort_, path);
}

std::string LoopbackHttpsServer::refusedUrl(std::string_view path) const
{
    return urlOn("https", refusedPort_, path);
}

// Uses the same port as url(), so an unencrypted request meets a TLS listener.
std::string LoopbackHttpsServer::plainHttpUrl(std::string_view path) const
{
    return urlOn("http", rightPort_, path);
}

// Replaces the list of a known path, compared exactly, so the JSON object never gets the same key
// twice. The table is written at once, and its new generation restarts the sequences of the other
// routes as well.
void LoopbackHttpsServer::route(std::string_view path, std::vector<LoopbackResponse> responses)
{
    for (auto& entry : routes_) {
        if (entry.first == path) {
            entry.second = std::move(responses);
            writeRouteTable();
            return;
        }
    }
    routes_.emplace_back(std::string(path), std::move(responses));
    writeRouteTable();
}

void LoopbackHttpsServer::serveBytes(std::string_view path, std::string body, int status)
{
    LoopbackResponse response;
    response.status = status;
    response.body = std::move(body);
    route(path, {response});
}

// Only the file's path goes into the table, not its content.
void LoopbackHttpsServer::serveFile(std::string_view path, const fs::path& file)
{
    LoopbackResponse response;
    response.file = file;
    route(path, {response});
}

void LoopbackHttpsServer::redirect(std::string_view path, std::string location, int status)
{
    LoopbackResponse response;
    response.status = status;
    response.location = std::move(location);
    route(path, {response});
}

void LoopbackHttpsServer::clearRoutes()
{
    routes_.clear();
    writeRouteTable();
}

// The server reads the table at every request; it is replaced whole, so a
// request never sees half of it. A new generation restarts the sequences.
void LoopbackHttpsServer::writeRouteTable()
{
    std::ostringstream json;
    json << "{\"generation\":" << generation_ << ",\"routes\":{";
    bool firstRoute = true;
    for (const auto& [path, responses] : routes_) {
        json << (firstRoute ? "" : ",") << '"' << hexOf(path) << "\":[";
        firstRoute = false;
        for (std::size_t i = 0; i < responses.size(); ++i)
            json << (i == 0 ? "" : ",") << responseJson(responses[i]);
        json << ']';
    }
    json << "}}";
    // The new file lies in the same folder, so the rename stays within one file system and
    // replaces the old table in one step.
    const fs::path temporary = folder_ / "routes.json.new";
    writeText(temporary, json.str());
    fs::rename(temporary, folder_ / "routes.json");
    // Counted up after the write: the constructor's table carries 0, the next one 1.
    ++generation_;
}

// A log that cannot be opened gives an empty list, not an error.
std::vector<std::vector<std::string>> LoopbackHttpsServer::logLines() const
{
    std::ifstream in(folder_ / "requests.log", std::ios::binary);
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(splitTabs(line));
    return lines;
}

std::vector<LoopbackRequest> LoopbackHttpsServer::requests() const
{
    std::vector<LoopbackRequest> requests;
    for (const auto& fields : logLines()) {
        // Other records, such as stall notices, share the log and are skipped here.
        if (fields.size() == 4 && fields[0] == "REQUEST")
            requests.push_back({fields[1], fields[2], fields[3]});
    }
    return requests;
}

bool LoopbackHttpsServer::stallAnnounced(std::string_view path) const
{
    for (const auto& fields : logLines()) {
        if (fields.size() >= 2 && fields[0] == "STALL" && fields[1] == path)
            return true;
    }
    return false;
}

// This drops the stall notices too, so stallAnnounced turns false until another stall is logged.
void LoopbackHttpsServer::forgetRequests()
{
    writeText(folder_ / "requests.log", "");
}

}  // namespace TestSupport
