// Fuzz target: the IDE's GDB client (receiver, reply decoders, S-record
// scan) against a fake server on the loopback address whose replies are the
// fuzz bytes. The first byte of an input picks the board whose record the
// requests use (Holm, Tarn, Fell, Skerry, Brae, Cairn, its value modulo 6),
// the second the client's two requests (low and high four bits); the rest
// is everything the server sends. It sends it all in answer to the first
// request and then ends its side of the connection, so that a reply cut
// short meets the end of the stream instead of a timeout. The second
// request reads what the first left over, or finds the server gone; what
// remains after both is read as the IDE polls a running target.
#include "gdbtarget.h"
#include "ide_boards.h"
#include "scratch_dir.h"
#include "userbreak.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

int listener = -1;

void setUp()
{
    ide::installBoards();
    vpStartPlatform();
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::listen(listener, 1) != 0)
        std::abort();
    gdbClientPort = ntohs(address.sin_port);
    // Breakpoints for the request that arms the target.
    InitBreak();
    InsertUserBreak(0x1000);
    InsertUserBreak(0x20000000);
}

// One connection: the bytes answer the first request, then the server
// writes no more and reads until the client has gone.
void serve(const std::string& bytes)
{
    const int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0)
        std::abort();
    char buffer[4096];
    if (::recv(connection, buffer, sizeof buffer, 0) > 0) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
    }
    ::shutdown(connection, SHUT_WR);
    while (::recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
    // Closed without a wait state: thousands of connections a minute would
    // otherwise use up the loopback's port numbers.
    const linger hard{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(connection);
}

vPlatform* boardRecord(int index)
{
    static const int32_t types[] = {vpTypeHolm, vpTypeTarn, vpTypeFell, vpTypeSkerry, vpTypeBrae, vpTypeCairn};
    for (vPlatform* p : platforms)
        if (p && p->type == types[index % 6])
            return p;
    std::abort();
}

// The requests, each as the debugger makes it.
void makeRequest(int which, vPlatform* board, const std::string& bytes)
{
    const uint64_t ram = board->type == vpTypeCairn ? 0x20000000 : 0x1000;
    uint8_t memory[300];
    char text[64];
    uint32_t received = 0;
    switch (which) {
    case 0: TargetGetRegisters(board); TargetGetCachedPC(board); break;
    case 1: TargetReadMemory(ram, 16, memory, &received); break;
    case 2: TargetReadMemory(ram, sizeof memory, memory); break;
    case 3: TargetDasm(ram, text, sizeof text); break;
    case 4: TargetDasm(ram, text, 4); break;
    case 5: TargetStep(); break;
    case 6: TargetSetBP(ram); break;
    case 7: TargetRemBP(ram); break;
    case 8: TargetRestart(); break;
    case 9: TargetReset(); break;
    case 10: TargetSetRegister(board, 4, 0x1234); break;
    case 11:
        for (int i = 0; i < 40; ++i)
            memory[i] = static_cast<uint8_t>(i);
        TargetWriteMemory(static_cast<uint32_t>(ram), 40, memory);
        break;
    case 12: TargetSetType(board->name); break;
    case 13: TargetSetBreakInfo(board); break;
    case 14: TargetGo(); TargetMessage(); break;
    default: {
        // The load scans the file, here the server's bytes, before it asks.
        static const ScratchDir dir("vexa-fuzz-gdb-client");
        static const std::string path = dir.file("server.s19");
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        TargetLoad(board, path.c_str());
        std::remove(path.c_str());
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    if (size < 2)
        return 0;
    vPlatform* board = boardRecord(data[0]);
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    SRecordScan scan{};
    scanSRecordText(bytes, &scan);

    std::thread server(serve, std::cref(bytes));
    if (TargetConnection(1) != 1)
        std::abort();
    makeRequest(data[1] & 0x0F, board, bytes);
    makeRequest(data[1] >> 4, board, bytes);
    while (TargetPollMessage()) {
    }
    TargetMessagePending(0);
    TargetConnection(-1);
    server.join();
    return 0;
}
