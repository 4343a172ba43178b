#include "gdb_server.h"

#include "vp_host.h"
#include "vplatform.h"

namespace {

struct NullHost : GdbHost {
    void startPollTimer(int) override {}
    void stopPollTimer() override {}
    void startSimulatorTimer(int) override {}
    void stopSimulatorTimer() override {}
    void appendLog(const char*) override {}
    void messageBox(const char*, const char*) override {}
    void addCycleCount(uint64_t) override {}
};

NullHost nullHost;
GdbHost* host = &nullHost;

GdbInOut* activeConnection = nullptr; // the client whose first input set the handler up
GdbInOut* pendingConnection = nullptr;
bool newConnection = false;
bool inInput = false;
bool inputPending = false;  // input arrived while busy
bool slicePending = false;  // the simulator timer expired while busy
bool dropRequested = false; // the host asked for a drop while busy
int32_t targetStatus = gdbTargetNotRunning;
int32_t previousStatus = gdbTargetNotRunning;

bool busy() { return inInput || gdbExecuting(); }

void serverHalt() { vpTargetHalt(); }

void serverMessage(const char* text, const char* caption)
{
    // The box stays open until the user closes it, longer than a client waits
    // for the acknowledgement of the packet being executed.
    if (gdbInOut)
        gdbInOut->flushAck();
    host->messageBox(text ? text : "", caption ? caption : "");
}

void pollTarget()
{
    targetStatus = getGdbTargetStatus();
    if (targetStatus == gdbTargetRunning || targetStatus == gdbTargetHalted) {
        targetStatus = gdbPollTarget();
        host->startPollTimer(gdbPollInterval);
    }
    if (targetStatus != previousStatus) {
        previousStatus = targetStatus;
        host->statusChanged();
    }
}

// Runs what had to wait for a step or a slice to finish.
void afterBusy()
{
    if (busy())
        return;
    if (dropRequested) {
        dropRequested = false;
        inputPending = false;
        slicePending = false;
        host->dropConnection();
        return;
    }
    if (slicePending) {
        slicePending = false;
        gdbServerSimulatorTimer();
        return; // the slice ends with afterBusy of its own
    }
    if (inputPending) {
        inputPending = false;
        GdbInOut* connection = activeConnection ? activeConnection : pendingConnection;
        pendingConnection = nullptr;
        if (connection)
            gdbServerInput(connection);
    }
}

} // namespace

GdbHost& gdbHost() { return *host; }

void gdbServerAttach(GdbHost* newHost)
{
    host = newHost ? newHost : &nullHost;
    const vpHostHooks hooks{serverHalt, serverMessage};
    vpSetHostHooks(&hooks);
}

void gdbServerClientAccepted()
{
    gdbSetDropPending(false);
    newConnection = true;
    host->startPollTimer(gdbFirstPollDelay);
    host->statusChanged();
}

void gdbServerInput(GdbInOut* connection)
{
    if (!connection)
        return;
    if (busy()) {
        // Never inside an unfinished instruction: the bytes stay in the
        // transport until the step or slice is over.
        inputPending = true;
        pendingConnection = connection;
        return;
    }
    inInput = true;
    if (newConnection || !activeConnection) {
        newConnection = false;
        activeConnection = connection;
        gdbHandlerInit(connection, gdbReportError);
        host->appendLog("BDM Open OK\n");
    }
    bool fatal = false;
    bool ended = false; // a kill or a detach ended the conversation
    for (;;) {
        if (!connection->open()) {
            host->appendLog("Connection lost\n");
            break;
        }
        GdbPacket* packet = connection->getGdbPacket();
        if (!packet)
            break;
        doGdbCommand(packet);
        connection->flushAck();
        if (dropRequested)
            break;
        if (gdbDropPending()) {
            fatal = true;
            break;
        }
        if (!connection->open()) {
            ended = true;
            break;
        }
    }
    if (!fatal && !ended && !dropRequested)
        pollTarget();
    connection->flushAck();
    inInput = false;
    if (fatal || ended) {
        // The connection goes at once: a client that connects again right
        // after its kill or detach finds the server free.
        inputPending = false;
        host->dropConnection();
        return;
    }
    afterBusy();
}

bool gdbServerDropConnection(GdbInOut* connection)
{
    if (busy()) {
        dropRequested = true;
        return false;
    }
    if (connection)
        connection->finish();
    if (gdbInOut == connection || gdbInOut == activeConnection)
        gdbInOut = nullptr;
    activeConnection = nullptr;
    pendingConnection = nullptr;
    newConnection = false;
    inputPending = false;
    host->stopPollTimer();
    vpTargetHalt();
    host->stopSimulatorTimer();
    runState = gdbRunNone; // a stop reply is owed only to the client that ran the target
    targetStatus = gdbTargetNotRunning;
    host->statusChanged();
    return true;
}

void gdbServerPollTimer()
{
    if (busy()) {
        host->startPollTimer(gdbPollInterval);
        return;
    }
    pollTarget();
}

void gdbServerSimulatorTimer()
{
    if (busy()) {
        slicePending = true;
        return;
    }
    pollSimulator();
    afterBusy();
}

int32_t gdbServerTargetStatus() { return targetStatus; }

bool gdbServerBusy() { return busy(); }
