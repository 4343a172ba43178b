// A raw GDB remote-protocol client over TCP for tests and benchmarks:
// blocking socket, TCP_NODELAY, replies checked and acknowledged.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class RspClient {
public:
    ~RspClient()
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool connectTo(uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval limit{10, 0}; // a server that never answers fails the test instead of hanging it
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    bool sendRaw(const std::string& bytes) { return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }

    bool sendPacket(const std::string& data)
    {
        unsigned sum = 0;
        for (unsigned char c : data)
            sum += c;
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", sum & 0xFF);
        return sendRaw("$" + data + "#" + digits);
    }

    // One byte, -1 on time-out or loss.
    int readByte()
    {
        if (pos == count) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return -1;
            count = static_cast<size_t>(n);
            pos = 0;
        }
        return static_cast<unsigned char>(buffer[pos++]);
    }

    // Expects the '+' of the last packet.
    bool readAck() { return readByte() == '+'; }

    // The next reply's data; "<bad>" for a broken frame, "<lost>" on loss.
    // Acknowledges it when ack is set.
    std::string readReply(bool ack = true)
    {
        int c;
        do {
            c = readByte();
            if (c < 0)
                return "<lost>";
        } while (c != '$');
        std::string data;
        unsigned sum = 0;
        while ((c = readByte()) != '#') {
            if (c < 0)
                return "<lost>";
            data += static_cast<char>(c);
            sum += static_cast<unsigned>(c);
        }
        const int hi = readByte();
        const int lo = readByte();
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", sum & 0xFF);
        if (hi != digits[0] || lo != digits[1])
            return "<bad>";
        if (ack)
            sendRaw("+");
        return data;
    }

    // Packet out, '+' and reply in.
    std::string transact(const std::string& data)
    {
        if (!sendPacket(data) || !readAck())
            return "<no ack>";
        return readReply();
    }

    int fd = -1;

private:
    char buffer[4096];
    size_t pos = 0;
    size_t count = 0;
};
