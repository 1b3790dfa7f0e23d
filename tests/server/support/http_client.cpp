/*
 * Writes a request as text, exchanges it over a fresh loopback connection and splits the answer
 * into status, headers and body. The request asks for "Connection: close", so the end of the
 * stream marks the end of the answer and no length has to be read.
 */
#include "support/http_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

std::string rawExchange(std::uint16_t port, const std::string &bytes)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    // After 30 seconds without data recv fails, which ends the read loop; what had arrived by then
    // is returned.
    timeval timeout {30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("connect to 127.0.0.1:" + std::to_string(port) + " failed");
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take part of the data, so the loop goes on from sent. MSG_NOSIGNAL turns a
        // write to a closed connection into an error instead of a SIGPIPE that would end the test.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may answer and close before reading everything
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[8192];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return answer;
}

HttpResult httpRequest(std::uint16_t port, const std::string &method, const std::string &target,
    const std::vector<std::pair<std::string, std::string>> &headers, const std::string &body)
{
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    // An empty POST, PATCH or PUT still states "Content-Length: 0"; an empty GET states no length.
    if (!body.empty() || method == "POST" || method == "PATCH" || method == "PUT")
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;

    const std::string answer = rawExchange(port, request);
    const auto headerEnd = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || headerEnd == std::string::npos)
        throw std::runtime_error("not an HTTP answer: " + answer.substr(0, 200));

    HttpResult result;
    // "HTTP/1.1 " is nine characters, so "HTTP/1.1 200 OK" has its code at positions 9 to 11.
    result.status = std::stoi(answer.substr(9, 3));
    std::size_t lineStart = answer.find("\r\n") + 2;
    while (lineStart < headerEnd) {
        // Always found: the last header's line end is headerEnd itself, and stepping two past it
        // ends the loop.
        const auto lineEnd = answer.find("\r\n", lineStart);
        const std::string line = answer.substr(lineStart, lineEnd - lineStart);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const auto valueStart = line.find_first_not_of(' ', colon + 1);
            // A repeated header keeps its last value. The split is at the first colon, so later
            // colons stay in the value.
            result.headers[name] = valueStart == std::string::npos ? "" : line.substr(valueStart);
        }
        lineStart = lineEnd + 2;
    }
    result.body = answer.substr(headerEnd + 4);
    return result;
}
