/*
 * Plays a scripted SOAP service from a background thread that starts in the constructor and ends
 * in the destructor. The thread takes one connection at a time, reads a whole request, records it,
 * looks up the answer by operation name and closes the connection. The test's thread scripts
 * answers and reads requests meanwhile, so both collections are guarded by one mutex. An answer
 * should be set before the call that needs it, since an operation without one gets status 500.
 */
#pragma once
// A small HTTP server on the loopback for the online services' tests: it answers each SOAP call by
// its operation's name with a scripted status and body, or holds the call unanswered until it
// stops, and keeps every request it read.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qx::frame::testing {

class SoapServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        // When set, status and body go unused: the connection stays open without a reply until the
        // server stops.
        bool hang = false;
    };
    struct Request {
        std::string operation;
        // The request line and the header lines, without the blank line that ends them.
        std::string headers;
        std::string body;
    };

    SoapServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one and getsockname reads it back; tests
        // running side by side do not compete for a fixed port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the test server cannot listen");
        port_ = ntohs(address.sin_port);
        // Started last, when the socket is listening; a failure above throws before there is a
        // thread to join.
        thread_ = std::thread([this] { serve(); });
    }
    ~SoapServer()
    {
        // Set before the join, because the thread's waits end only when they see it, within about
        // 20 milliseconds. The listener is closed after the join, as the thread polls it until
        // then.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/rpcrouter/1.0"; }

    // The answer to an operation: its return element inside a SOAP response.
    void answer(const std::string& operation, const std::string& returned)
    {
        std::lock_guard lock(mutex_);
        answers_[operation] = {200, envelope(operation, returned), false};
    }
    // Sends the body exactly as given, without the envelope, which allows fault replies, other
    // statuses and hanging calls.
    void answerRaw(const std::string& operation, Answer answer)
    {
        std::lock_guard lock(mutex_);
        answers_[operation] = std::move(answer);
    }
    std::vector<Request> requests() const
    {
        // The copy is made under the lock, so the caller can go through it while the thread adds
        // further requests.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> operations() const
    {
        std::vector<std::string> names;
        for (const auto& request : requests()) names.push_back(request.operation);
        return names;
    }

    // The returned text is inserted unescaped, so it must already be well-formed XML. For the
    // operation Add, it ends up inside an element named ns1:AddResponse.
    static std::string envelope(const std::string& operation, const std::string& returned)
    {
        return R"(<?xml version="1.0" encoding="UTF-8"?>)"
               R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" )"
               R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
               R"(<soapenv:Body><ns1:)" + operation + R"(Response xmlns:ns1="urn:test">)" + returned + "</ns1:" +
               operation + "Response></soapenv:Body></soapenv:Envelope>";
    }

private:
    bool waitReadable(int socket)
    {
        // The short timeout lets the loop look at stop_ regularly instead of blocking for good on
        // a silent socket.
        pollfd entry{socket, POLLIN, 0};
        while (!stop_)
            if (::poll(&entry, 1, 20) > 0) return true;
        return false;
    }

    void serve()
    {
        while (waitReadable(listener_)) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            // Handled on this same thread, so a hanging answer keeps later connections waiting
            // until the server stops.
            handle(client);
            ::close(client);
        }
    }

    void handle(int client)
    {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t bodyLength = 0;
        while (waitReadable(client)) {
            const auto got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            data.append(buffer, static_cast<std::size_t>(got));
            // Searches all the data collected so far, because the blank line may be split between
            // two reads.
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                const auto length = data.find("Content-Length: ");
                // The 16 skips the header's name, colon and space. A match past headerEnd belongs
                // to the body and is ignored; without the header the body counts as empty.
                if (length != std::string::npos && length < headerEnd) bodyLength = std::stoul(data.substr(length + 16));
            }
            // The 4 is the blank line's own length: with headerEnd at 120 and a body of 300 bytes,
            // the request is complete at 424.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength) break;
        }
        if (headerEnd == std::string::npos) return;
        Request request{operationOf(data), data.substr(0, headerEnd), data.substr(headerEnd + 4)};
        Answer answer{500, "", false};
        {
            // Held only while recording and copying the answer, so a hanging call does not block
            // the test's own calls to requests() or answer().
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            if (const auto found = answers_.find(request.operation); found != answers_.end()) answer = found->second;
        }
        if (answer.hang) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Type: text/xml\r\n" +
                                  "Content-Length: " + std::to_string(answer.body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + answer.body;
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    static std::string operationOf(const std::string& request)
    {
        const auto start = request.find("<snp:");
        if (start == std::string::npos) return {};
        // The name ends at a space, slash or closing bracket: both "<snp:Add xmlns" and
        // "<snp:Add/>" give "Add", as 5 is the length of the prefix.
        const auto end = request.find_first_of(" />", start + 5);
        return request.substr(start + 5, end - start - 5);
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor's thread sets it while the server thread reads it without the
    // mutex.
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Request> requests_;
    std::thread thread_;
};

} // namespace qx::frame::testing
