// Fuzz target: the GDB packet layer and command interpreter on the real
// boards over the tests' fake host. The first byte of an input picks the
// board (Holm, Tarn, Fell, Skerry, Brae, Cairn, its value modulo 6), which
// the connection selects first with the monitor's "type" command, as the
// IDE does; the rest is one client's byte stream on that fresh connection.
// The clock then runs on a little so that run control polls, and the
// connection is dropped.
#include "board_table.h"
#include "fake_host.h"

#include "vp_host.h"
#include "vplatform.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

FakeHost& fuzzHost()
{
    static FakeHost* host = [] {
        static FakeHost h;
        vpInstallSimulatorBoards();
        vpStartPlatform();
        gdbServerAttach(&h);
        gdbSetLoggingLevel(gdbLogVerbose);
        gdbServerDropConnection(nullptr);
        return &h;
    }();
    return *host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const boards[] = {"HOLM", "TARN", "FELL", "SKERRY", "BRAE", "CAIRN"};
    FakeHost& host = fuzzHost();
    auto conn = std::make_unique<StringTransport>();
    conn->in = frame("qRcmd," + hexOf("type") + "," + boards[data[0] % 6]);
    conn->in.append(reinterpret_cast<const char*>(data + 1), size - 1);
    host.connection = conn.get();
    gdbServerClientAccepted();
    gdbServerInput(conn.get());
    host.advance(30);
    // Whatever the client did, the server lets go of its connection.
    if (host.connection && !gdbServerDropConnection(conn.get()))
        std::abort();
    host.connection = nullptr;
    host.log.clear();
    host.boxes.clear();
    host.cycles.clear();
    return 0;
}
