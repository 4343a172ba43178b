#include "gdb_inout_wx.h"

#include "server_trace.h"

#include <wx/intl.h>
#include <wx/socket.h>
#include <wx/textctrl.h>

#include <cstring>

GdbInOutWx::GdbInOutWx(wxSocketBase* s, wxTextCtrl* log) : socket(s), logCtrl(log) { setOpen(true); }

GdbInOutWx::~GdbInOutWx() { finish(); }

int32_t GdbInOutWx::getData(uint8_t* buffer, int32_t size)
{
    std::memset(buffer, 0, static_cast<size_t>(size));
    socket->Read(buffer, static_cast<wxUint32>(size));
    wxUint32 count = socket->LastReadCount();
    return count ? static_cast<int32_t>(count) : -2;
}

void GdbInOutWx::writeBuffer(const char* data, int32_t size)
{
    int32_t sent = 0;
    while (sent < size) {
        socket->Write(data + sent, static_cast<wxUint32>(size - sent));
        wxUint32 count = socket->LastWriteCount();
        if (count == 0) {
            // The socket does not wait by itself; a full send buffer is
            // waited out, any other error ends the reply.
            if (!socket->Error() || socket->LastError() != wxSOCKET_WOULDBLOCK || !socket->IsConnected())
                return;
            socket->WaitForWrite(1);
        }
        sent += static_cast<int32_t>(count);
    }
}

void GdbInOutWx::finish()
{
    if (open())
        socket->SetFlags(wxSOCKET_WAITALL);
    GdbInOut::finish();
}

GdbPacket* GdbInOutWx::getGdbPacket()
{
    if (!open()) {
        wxString text = _("Connection lost\n");
        logCtrl->AppendText(text);
        serverTrace("log", text);
        return nullptr;
    }
    return GdbInOut::getGdbPacket();
}
