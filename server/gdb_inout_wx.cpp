/*
 * Carries the packet layer over a non-blocking socket with recv and send. getData and writeBuffer
 * share the mark gone: once either meets a closed or failed socket, later reads and writes do
 * nothing. The mark drained spares a recv that would find nothing. Loss is only recorded here,
 * never returned as -1, so the object stays open until finish or hangUp is called.
 */
#include "gdb_inout_wx.h"

#include "server_trace.h"

#include <wx/intl.h>
#include <wx/textctrl.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

GdbInOutWx::GdbInOutWx(int s, wxTextCtrl* log) : socket(s), logCtrl(log) { setOpen(true); }

// Called here because the base destructor could no longer reach this class's writeBuffer for the
// closing reply.
GdbInOutWx::~GdbInOutWx() { finish(); }

int32_t GdbInOutWx::getData(uint8_t* buffer, int32_t size)
{
    if (onRead)
        onRead();
    if (drained || gone)
        return -2;
    ssize_t count;
    do {
        count = ::recv(socket, buffer, static_cast<size_t>(size), 0);
    } while (count < 0 && errno == EINTR);
    if (count > 0) {
        drained = count < size;
        return static_cast<int32_t>(count);
    }
    if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        gone = true; // the window drops the connection when the batch is over
    drained = true;
    return -2;
}

void GdbInOutWx::writeBuffer(const char* data, int32_t size)
{
    int32_t sent = 0;
    while (sent < size && !gone) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the process.
        const ssize_t count = ::send(socket, data + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<int32_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A full send buffer is waited out; any other error ends the reply.
            pollfd waiting{socket, POLLOUT, 0};
            ::poll(&waiting, 1, 1000);
            continue;
        }
        gone = true;
    }
}

bool GdbInOutWx::discardInput()
{
    char bytes[256];
    for (;;) {
        const ssize_t count = ::recv(socket, bytes, sizeof bytes, 0);
        if (count > 0)
            continue;
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            gone = true;
        // Reached when recv finds no more data, the peer has closed or the socket failed; gone
        // tells the first case from the others.
        return gone;
    }
}

void GdbInOutWx::finish() { GdbInOut::finish(); }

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
