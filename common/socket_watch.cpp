#include "socket_watch.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <sys/epoll.h>
#include <unistd.h>

#if defined(__WXGTK__) && defined(VEXA_GLIB_WATCH)
#include <glib-unix.h>
#include <glib.h>
#endif

// Under GTK the watch is a GLib source that may recurse: a source that may
// not is taken off the loop's poll set and put back around every dispatch,
// and each of those wakes the loop with an extra system call before the
// request is even read. The owner guards against a nested call itself.
struct SocketWatch::Loop {
    Loop(std::function<void()> r, Wake w) : ready(std::move(r)), wake(w) {}
    std::function<void()> ready;
    Wake wake;
    // For a watch of the end only: an epoll set that holds the socket for
    // its read hang-up (which poll's input condition cannot tell from bytes
    // to read), watched for input in the socket's stead.
    int endSet = -1;
#if defined(__WXGTK__) && defined(VEXA_GLIB_WATCH)
    static gboolean onReady(gint, GIOCondition, gpointer self)
    {
        static_cast<Loop*>(self)->ready();
        return G_SOURCE_CONTINUE;
    }
    GSource* source = nullptr;
#else
    struct Handler : wxEventLoopSourceHandler {
        explicit Handler(Loop* l) : loop(l) {}
        void OnReadWaiting() override { loop->ready(); }
        void OnWriteWaiting() override {}
        void OnExceptionWaiting() override { loop->ready(); }
        Loop* loop;
    } handler{this};
    wxEventLoopSource* source = nullptr;
#endif
};

SocketWatch::SocketWatch(std::function<void()> ready, Wake wake)
    : loop(std::make_unique<Loop>(std::move(ready), wake))
{
}

SocketWatch::~SocketWatch() { stop(); }

void SocketWatch::start(int fd)
{
    stop();
    if (loop->wake == Wake::endOnly) {
        loop->endSet = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event event{};
        event.events = EPOLLRDHUP; // a hang-up and an error are always reported
        event.data.fd = fd;
        if (loop->endSet < 0 || ::epoll_ctl(loop->endSet, EPOLL_CTL_ADD, fd, &event) != 0) {
            stop();
            return;
        }
        fd = loop->endSet;
    }
#if defined(__WXGTK__) && defined(VEXA_GLIB_WATCH)
    GSource* source = g_unix_fd_source_new(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&Loop::onReady)),
                          loop.get(), nullptr);
    g_source_set_can_recurse(source, TRUE);
    g_source_attach(source, nullptr); // the toolkit's loop runs the default context
    loop->source = source;
#else
    loop->source = wxEventLoopBase::AddSourceForFD(fd, &loop->handler, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
#endif
}

void SocketWatch::stop()
{
    if (loop->source) {
#if defined(__WXGTK__) && defined(VEXA_GLIB_WATCH)
        g_source_destroy(loop->source);
        g_source_unref(loop->source);
#else
        delete loop->source;
#endif
        loop->source = nullptr;
    }
    if (loop->endSet >= 0)
        ::close(loop->endSet);
    loop->endSet = -1;
}

bool SocketWatch::watching() const { return loop->source != nullptr; }
