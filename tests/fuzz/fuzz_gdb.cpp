// Fuzz target: the GDB packet layer and command interpreter on the real Holm
// board over the tests' fake host. Each input is one client's byte stream on
// a fresh connection; the clock then runs on a little so that run control
// polls, and the connection is dropped.
#include "board_table.h"
#include "fake_host.h"

#include "vp_host.h"
#include "vplatform.h"

#include <cstdlib>
#include <memory>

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
        if (!vpSelectPlatformByName("HOLM"))
            std::abort();
        return &h;
    }();
    return *host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FakeHost& host = fuzzHost();
    auto conn = std::make_unique<StringTransport>();
    conn->in.assign(reinterpret_cast<const char*>(data), size);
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
