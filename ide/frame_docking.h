// The docking manager of the IDE's main window: the toolkit's manager, whose
// docks are fitted to the window (dock_fit.h says how) at every layout,
// whichever path of the toolkit's manager made it (the main window's own
// calls, a pane's maximise and restore buttons, floating and docking a pane,
// dragging a sash), and at every change of the window's size. The toolkit
// keeps a dock at the size it first had, or the user dragged it to, even in
// a window too small to hold it, and makes a dock anew, at the size its pane
// first asked for, when the pane is shown again after another pane was
// maximised or after it floated.
#pragma once

#include "dock_fit.h"

#include <wx/aui/framemanager.h>

#include <map>
#include <utility>

class DockingManager : public wxAuiManager {
public:
    explicit DockingManager(unsigned int flags = wxAUI_MGR_DEFAULT);

    // What the centre pane wants of the window, and the least it needs.
    void SetCentreShare(const wxSize& wanted, const wxSize& minimum);
    // The width that the named pane, docked left or right, wants from now
    // on, with the centre wanting its own again. Dragging a dock's sash
    // changes what the dock wants, and the centre then wants no more than
    // the drag left it.
    void SetWantedWidth(const wxString& pane, int width);

private:
    // A dock as the panes in it are known by: the first one's name, and
    // whether the dock stands left or right (true) or at the top or bottom.
    using DockName = std::pair<wxString, bool>;
    struct Share {
        int wanted = 0;
        // The size the dock was given last, -1 while it is not laid out; a
        // dock of another size while a sash is dragged was dragged.
        int given = -1;
    };

    void OnWindowSize(wxSizeEvent& event);
    // The toolkit's manager draws the panes at the end of each of its
    // layouts, and when the window is painted.
    void OnRender(wxAuiManagerEvent& event);
    // A click on a button of a pane's caption.
    void OnPaneButton(wxAuiManagerEvent& event);
    // True when some dock got another size.
    bool FitDocks();
    // The toolkit's layout of the docks as they are now.
    void LayOut();

    std::map<DockName, Share> m_shares;
    wxSize m_centreWanted, m_centreMinimum;
    // What the centre wants now (less after a drag).
    wxSize m_centreNow;
    // The window's client area at the last fitting: where a drag since
    // happened.
    wxSize m_fittedClient;
    bool m_layingOut = false;
    // Docks were fitted that no layout has used yet.
    bool m_owed = false;
};
