// The GDB packet layer bound to the connected client's TCP socket.
//
// The window watches the socket for input and calls the server core, which
// reads through getData and answers through writeBuffer: one recv and one
// send per request. A short recv means the socket was drained, so the next
// getData of the same batch answers "nothing there" without asking the
// kernel again; the window clears that mark (inputReady) each time the
// socket reports input, and a byte that arrives later reports itself.
#pragma once

#include "gdb_inout.h"

#include <functional>

class wxTextCtrl;

class GdbInOutWx : public GdbInOut {
public:
    // The socket (non-blocking) stays the caller's; the log pane is not owned.
    GdbInOutWx(int socket, wxTextCtrl* logCtrl);
    ~GdbInOutWx() override;

    void writeBuffer(const char* data, int32_t size) override;
    int32_t getData(uint8_t* buffer, int32_t size) override;
    void finish() override;
    GdbPacket* getGdbPacket() override;

    // The socket reported input (or loss): the next getData asks the kernel.
    void inputReady() { drained = false; }
    // The peer has closed its side or the connection failed; nothing more
    // will arrive.
    bool peerGone() const { return gone; }
    // Reads and drops whatever the peer sent after the conversation ended
    // (the '+' of the closing reply); true once the peer has closed.
    bool discardInput();
    // Called whenever the core reads the socket, so a watch the window took
    // off while the core was busy goes back on once the bytes are taken.
    std::function<void()> onRead;

private:
    int socket;
    wxTextCtrl* logCtrl;
    bool drained = false;
    bool gone = false;
};
