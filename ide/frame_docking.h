// The docking manager of the IDE's main window: the toolkit's manager, whose
// docks are fitted to the window at every layout and every change of the
// window's size (dock_fit.h says how). The toolkit keeps a dock at the size
// it first had, or the user dragged it to, even in a window too small to
// hold it; the centre pane then got a negative size and stayed where it was,
// drawn over the docks.
#pragma once

#include "dock_fit.h"

#include <wx/aui/framemanager.h>

#include <map>

class DockingManager : public wxAuiManager {
public:
    explicit DockingManager(unsigned int flags = wxAUI_MGR_DEFAULT);

    // What the centre pane wants of the window, and the least it needs.
    void SetCentreShare(const wxSize& wanted, const wxSize& minimum);
    // The width that the named pane, docked left or right, wants from now
    // on, with the centre wanting its own again. The user's dragging a sash
    // changes what the dock wants, and the centre then wants no more than
    // the drag left it.
    void SetWantedWidth(const wxString& pane, int width);

    // The toolkit's layout of the panes, with the docks fitted to the
    // window. (wxAuiManager::Update is not virtual: the main window calls
    // this one, through its member of this class.)
    void Update();

private:
    // A dock as the panes in it are known by: the first one's name.
    struct Share {
        int wanted = 0;
        // The size the dock was given last, -1 while it is not laid out; a
        // dock of another size was dragged by the user.
        int given = -1;
    };

    void OnWindowSize(wxSizeEvent& event);
    // True when some dock got another size.
    bool FitDocks();

    std::map<wxString, Share> m_shares;
    wxSize m_centreWanted, m_centreMinimum;
    // What the centre wants now (less after a drag).
    wxSize m_centreNow;
    // The window's client area at the last fitting: where a drag since
    // happened.
    wxSize m_fittedClient;
};
