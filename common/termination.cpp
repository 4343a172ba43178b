#include "termination.h"

#include "file_output.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__WXGTK__) && defined(VEXA_GOBJECT)
#include <dlfcn.h>
#include <glib-object.h>
#endif

namespace {

// How soon a request that has to wait looks again.
constexpr int retryMilliseconds = 50;
// How long the close may wait for the program to get back to its main loop:
// a session manager kills a program that takes much longer, and the
// settings are lost then.
constexpr int giveUpMilliseconds = 1000;

#if defined(__WXGTK__) && defined(VEXA_GOBJECT)
// The answer a GTK dialog gives when its window's close box is used.
constexpr int gtkResponseDeleteEvent = -4;
#endif

class Termination : public wxModalDialogHook, public wxEventFilter {
public:
    explicit Termination(TerminationSteps steps) : steps_(std::move(steps))
    {
        retry_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
        giveUp_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { endWithoutClose(); });
        Register();
        wxEvtHandler::AddFilter(this);
    }

    void request()
    {
        if (!rescued_ && !closed_) {
            rescued_ = true;
            if (steps_.rescue)
                steps_.rescue();
        }
        if (!requested_) {
            requested_ = true;
            giveUp_.StartOnce(giveUpMilliseconds);
        }
        if (steps_.stop)
            steps_.stop();
        step();
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (requested_)
            return wxID_CANCEL;
        open_.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end());
        if (asked_ == dialog)
            asked_ = nullptr;
    }

    // Popup menus run a loop of their own as well.
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MENU_OPEN || type == wxEVT_MENU_CLOSE) {
            auto& menuEvent = static_cast<wxMenuEvent&>(event);
            wxMenu* menu = menuEvent.GetMenu();
            if (menu && menuEvent.IsPopup()) {
                popups_.erase(std::remove(popups_.begin(), popups_.end(), menu), popups_.end());
                if (type == wxEVT_MENU_OPEN)
                    popups_.push_back(menu);
            }
        }
        return Event_Skip;
    }

private:
    void step()
    {
        if (!requested_ || closed_)
            return;
        if (!popups_.empty()) {
            closePopup(popups_.back());
        } else if (!closeToolkitDialog()) {
            if (!open_.empty()) {
                closeDialog(open_.back());
            } else if (inMainLoop() && !(steps_.busy && steps_.busy())) {
                closed_ = true;
                retry_.Stop();
                giveUp_.Stop();
                steps_.close();
                return;
            }
        }
        retry_.StartOnce(retryMilliseconds);
    }

    // Something holds the program outside its main loop past the time a
    // session gives (a loop that no close reaches): the close's writes are
    // made here, and the program ends as the close would have ended it.
    void endWithoutClose()
    {
        if (closed_)
            return;
        closed_ = true;
        retry_.Stop();
        if (steps_.lastWrites)
            steps_.lastWrites();
        // The outputs still open are never committed now: their
        // temporaries would stay beside the files.
        removeOutputTemporaries();
        std::fflush(nullptr);
        // Not exit: the toolkit's windows are still in use by the loops on
        // the stack, and their destructors must not run under them.
        ::_exit(0);
    }

    // A dialog of the toolkit that the program never made and does not know
    // (the file chooser's error box, run inside the chooser's loop), shown
    // modally above the known ones: answered first, as its close box would.
    bool closeToolkitDialog()
    {
#if defined(__WXGTK__) && defined(VEXA_GOBJECT)
        std::vector<gpointer> known;
        for (wxDialog* dialog : open_)
            known.push_back(dialog->GetHandle());
        if (gpointer native = shownModalGtkDialog(known)) {
            g_signal_emit_by_name(native, "response", gtkResponseDeleteEvent);
            return true;
        }
#endif
        return false;
    }

    // As the dialog's close box would; a dialog still open at the next look
    // (its handler kept it) is ended with Cancel.
    void closeDialog(wxDialog* dialog)
    {
        const bool again = dialog == asked_;
        asked_ = dialog;
        if (dialog->IsModal()) {
            if (again)
                dialog->EndModal(wxID_CANCEL);
            else
                dialog->Close();
            return;
        }
        // Not in a loop of the toolkit's wrapper: a dialog of the toolkit
        // itself (a message box, a page setup) runs a loop of its own that
        // ends on the dialog's response.
#if defined(__WXGTK__) && defined(VEXA_GOBJECT)
        gpointer native = dialog->GetHandle();
        if (!isGtkDialog(native))
            native = shownModalGtkDialog();
        if (native)
            g_signal_emit_by_name(native, "response", gtkResponseDeleteEvent);
#endif
    }

#if defined(__WXGTK__) && defined(VEXA_GOBJECT)
    static bool isGtkDialog(gpointer object)
    {
        const GType dialogType = g_type_from_name("GtkDialog");
        return object && dialogType && G_TYPE_CHECK_INSTANCE_TYPE(object, dialogType);
    }

    // Some of the toolkit's dialogs are made and run inside the wrapper's
    // ShowModal and never handed to it: the shown modal one of the
    // toolkit's windows (other than those given). The toolkit's library is
    // loaded with the wrapper; its headers are not needed for this one call.
    static gpointer shownModalGtkDialog(const std::vector<gpointer>& except = {})
    {
        using ListTopLevels = GList* (*)();
        static const auto listTopLevels =
            reinterpret_cast<ListTopLevels>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
        if (!listTopLevels)
            return nullptr;
        gpointer found = nullptr;
        GList* windows = listTopLevels();
        for (GList* entry = windows; entry && !found; entry = entry->next) {
            gboolean modal = FALSE, visible = FALSE;
            if (isGtkDialog(entry->data) && std::find(except.begin(), except.end(), entry->data) == except.end()) {
                g_object_get(entry->data, "modal", &modal, "visible", &visible, nullptr);
                if (modal && visible)
                    found = entry->data;
            }
        }
        g_list_free(windows);
        return found;
    }
#endif

    // As Escape would.
    void closePopup(wxMenu* menu)
    {
#if defined(__WXGTK__) && defined(VEXA_GOBJECT)
        if (menu->m_menu)
            g_signal_emit_by_name(menu->m_menu, "cancel");
#else
        (void)menu;
#endif
    }

    // Outside every handler: the main loop dispatches, not a dialog's loop,
    // a yield while a tool runs, or a popup menu's loop.
    static bool inMainLoop()
    {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!wxTheApp || !loop || loop != wxTheApp->GetMainLoop() || loop->IsYielding())
            return false;
#if defined(__WXGTK__) && defined(VEXA_GOBJECT)
        return g_main_depth() <= 1;
#else
        return true;
#endif
    }

    TerminationSteps steps_;
    std::vector<wxDialog*> open_; // shown modally, innermost last
    std::vector<wxMenu*> popups_; // shown as popups, innermost last
    wxDialog* asked_ = nullptr;   // asked to close at the last look
    bool requested_ = false;
    bool rescued_ = false;
    bool closed_ = false;
    wxTimer retry_;
    wxTimer giveUp_;
};

// Made once and kept to the end of the program: the toolkit may still
// dispatch a timer or a dialog while it shuts down.
Termination* termination = nullptr;

void onSignal(int)
{
    if (termination)
        termination->request();
}

} // namespace

void closeOnTermination(TerminationSteps steps)
{
    if (!termination)
        termination = new Termination(std::move(steps));
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        // Ignored when the program was started (nohup, a background job of
        // a script): whoever started it asked for that, and it stays so.
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)
            continue;
        wxTheApp->SetSignalHandler(signal, onSignal);
    }
}
