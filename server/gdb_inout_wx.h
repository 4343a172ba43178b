// The GDB packet layer bound to the connected client's TCP socket.
#pragma once

#include "gdb_inout.h"

class wxSocketBase;
class wxTextCtrl;

class GdbInOutWx : public GdbInOut {
public:
    // Neither the socket nor the log pane is owned.
    GdbInOutWx(wxSocketBase* socket, wxTextCtrl* logCtrl);
    ~GdbInOutWx() override;

    void writeBuffer(const char* data, int32_t size) override;
    int32_t getData(uint8_t* buffer, int32_t size) override;
    void finish() override;
    GdbPacket* getGdbPacket() override;

private:
    wxSocketBase* socket;
    wxTextCtrl* logCtrl;
};
