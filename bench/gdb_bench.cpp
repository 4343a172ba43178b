// Round trip of 'm' (16 bytes), 'g' and 's' between a raw client and the
// server on the Holm board over loopback, as a debugger drives it: packet
// out, '+' and reply in, reply acknowledged. Prints median and 99th
// percentile per request.
#include "board_table.h"
#include "fake_host.h"
#include "headless_host.h"
#include "rsp_client.h"

#include "vplatform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void measure(RspClient& client, const char* packet, const char* expectPrefix, int count)
{
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count + count / 10; ++i) { // the first tenth warms up
        const auto start = std::chrono::steady_clock::now();
        const std::string reply = client.transact(packet);
        const auto end = std::chrono::steady_clock::now();
        if (reply.compare(0, std::strlen(expectPrefix), expectPrefix) != 0) {
            std::fprintf(stderr, "%s: unexpected reply '%s'\n", packet, reply.c_str());
            std::exit(1);
        }
        if (i >= count / 10)
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    const double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    std::printf("%-10s median %7.1f us   p99 %7.1f us   (%d round trips)\n", packet, median, p99, count);
}

} // namespace

int main(int argc, char** argv)
{
    int count = 20000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-n") == 0)
            count = std::atoi(argv[i + 1]);

    vpInstallSimulatorBoards();
    vpStartPlatform();
    HeadlessHost host;
    const uint16_t port = host.listenOn(0);
    if (!port) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::atomic<bool> stop{false};
    std::thread server([&] { host.run(stop); });

    RspClient client;
    if (!client.connectTo(port)) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    client.transact("qSupported");
    client.transact("qRcmd," + hexOf("type") + ",HOLM");
    client.transact("M1000,2:20fe"); // 1000: BRA 1000, so steps go on for ever
    client.transact("P4=1000");

    measure(client, "m1000,10", "20fe", count);
    measure(client, "g", "0000", count);
    measure(client, "s", "T05", count);

    stop = true;
    server.join();

    // The core alone, without sockets: what the server adds to the loopback.
    StringTransport transport;
    gdbServerAttach(nullptr);
    gdbServerClientAccepted();
    for (const char* packet : {"m1000,10", "g", "s"}) {
        const std::string bytes = frame(packet);
        std::vector<double> micros;
        for (int i = 0; i < count; ++i) {
            transport.in = bytes;
            transport.pos = 0;
            const auto start = std::chrono::steady_clock::now();
            gdbServerInput(&transport);
            const auto end = std::chrono::steady_clock::now();
            transport.take();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        std::sort(micros.begin(), micros.end());
        std::printf("core %-5s median %7.2f us   p99 %7.2f us\n", packet, micros[micros.size() / 2], micros[micros.size() * 99 / 100]);
    }
    gdbServerDropConnection(&transport);
    vpStopPlatform();
    return 0;
}
