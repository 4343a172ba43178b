#include "frame_docking.h"

#include <wx/aui/dockart.h>
#include <wx/dcclient.h>

#include <algorithm>
#include <set>

DockingManager::DockingManager(unsigned int flags) : wxAuiManager(nullptr, flags)
{
    // Bound handlers come before the manager's own table, whose size
    // handler lays the panes out again as they are, whose render handler
    // draws them and whose button handler maximises, restores, closes and
    // floats a pane.
    Bind(wxEVT_SIZE, &DockingManager::OnWindowSize, this);
    Bind(wxEVT_AUI_RENDER, &DockingManager::OnRender, this);
    Bind(wxEVT_AUI_PANE_BUTTON, &DockingManager::OnPaneButton, this);
}

void DockingManager::SetCentreShare(const wxSize& wanted, const wxSize& minimum)
{
    m_centreWanted = m_centreNow = wanted;
    m_centreMinimum = minimum;
}

void DockingManager::SetWantedWidth(const wxString& pane, int width)
{
    const wxAuiPaneInfo& info = GetPane(pane);
    if (info.IsOk() && info.HasBorder())
        width += 2 * GetArtProvider()->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
    Share& share = m_shares[{pane, true}];
    share.wanted = width;
    share.given = -1;
    m_centreNow = m_centreWanted;
}

void DockingManager::LayOut()
{
    m_layingOut = true;
    m_owed = false;
    wxAuiManager::Update();
    m_layingOut = false;
}

void DockingManager::OnWindowSize(wxSizeEvent& event)
{
    if (FitDocks())
        LayOut();
    event.Skip();
}

void DockingManager::OnRender(wxAuiManagerEvent& event)
{
    // (wxAuiManager::Update is not virtual, and the toolkit's manager calls
    // its own: the drawing at the end of its layout is where every one of
    // them is seen. On GTK that drawing is a paint of the window, which
    // must not lay out: the layout follows it.)
    if (!m_layingOut && FitDocks()) {
        m_owed = true;
        if (!wxDynamicCast(event.GetDC(), wxPaintDC)) {
            LayOut();
            return;
        }
        CallAfter([this] {
            if (m_owed)
                LayOut();
        });
    }
    event.Skip();
}

void DockingManager::OnPaneButton(wxAuiManagerEvent& event)
{
    // The toolkit's own handling (maximise, restore, close, float), then
    // the fitted layout at once.
    wxAuiManager::OnPaneButton(event);
    if (FitDocks() || m_owed)
        LayOut();
}

bool DockingManager::FitDocks()
{
    if (!m_frame || m_hasMaximized)
        return false;
    const wxSize client = m_frame->GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return false;
    const int sash = GetArtProvider()->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    // Only the user's dragging a sash changes what a dock wants.
    const bool dragging = m_action == actionResize;
    bool changed = false;
    std::set<DockName> laidOut;
    // Docks left and right share the width, docks at the top and bottom the
    // height.
    for (const bool across : {true, false}) {
        std::vector<wxAuiDockInfo*> docks;
        std::vector<DockShare> shares;
        int room = across ? client.x : client.y;
        int centreLeft = across ? m_fittedClient.x : m_fittedClient.y;
        bool dragged = false;
        for (size_t d = 0; d < m_docks.GetCount(); ++d) {
            wxAuiDockInfo& dock = m_docks[d];
            if (dock.panes.IsEmpty() || dock.fixed || dock.toolbar || dock.dock_direction == wxAUI_DOCK_CENTER ||
                dock.IsVertical() != across)
                continue;
            const DockName name{dock.panes[0]->name, across};
            laidOut.insert(name);
            Share& share = m_shares[name];
            if (dragging && share.given >= 0 && dock.size != share.given) {
                share.wanted = dock.size;
                dragged = true;
            } else if (share.wanted <= 0) {
                share.wanted = dock.size;
            }
            docks.push_back(&dock);
            shares.push_back({share.wanted, dock.min_size});
            if (dock.resizable)
                room -= sash;
            centreLeft -= dock.size + (dock.resizable ? sash : 0);
        }
        int& centreNow = across ? m_centreNow.x : m_centreNow.y;
        const int centreWanted = across ? m_centreWanted.x : m_centreWanted.y;
        const int centreMinimum = across ? m_centreMinimum.x : m_centreMinimum.y;
        if (dragged)
            centreNow = std::max(centreMinimum, std::min(centreWanted, centreLeft));
        const DockShare centre{centreNow, centreMinimum};
        const std::vector<int> sizes = fitDocks(shares, centre, room);
        for (size_t i = 0; i < docks.size(); ++i) {
            if (docks[i]->size != sizes[i]) {
                docks[i]->size = sizes[i];
                changed = true;
            }
            m_shares[{docks[i]->panes[0]->name, across}].given = sizes[i];
        }
    }
    m_fittedClient = client;
    // A pane shown again gets a new dock.
    for (auto& [name, share] : m_shares)
        if (!laidOut.count(name))
            share.given = -1;
    return changed;
}
