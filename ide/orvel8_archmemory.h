// The debugger pane's page "Memory": 128 bytes of target memory in 8 rows of
// 16 bytes, shown in 8, 16 or 32-bit cells coloured by the kind of segment
// that holds each row, scrolled by a scroll bar or a typed base, editable.
// The page itself scrolls where the pane is smaller than its controls.
#pragma once

#include "memory_view_model.h"

#include <wx/scrolwin.h>

#include <cstdint>

class NumberTextEditCtrl;
class wxBookCtrlEvent;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxGridEvent;
class wxScrollBar;
class wxScrollEvent;
class wxShowEvent;

class archMemory : public wxScrolledWindow {
public:
    archMemory(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    void createArchMemory();
    void refreshArchMemory(bool force);

    wxGrid* memoryGrid = nullptr;
    int cellWidth = 1;
    int gridHeight = 0;
    MemoryWindow window{0xFFFF, 0, 0, 0};
    int addressBytes = 2;
    int protectReadOnly = 0;
    wxCheckBox* roCheckbox = nullptr;
    NumberTextEditCtrl* baseText = nullptr;
    wxScrollBar* scrollBar = nullptr;
    wxChoice* sizeChoice = nullptr;
    // Memory reads made by refreshes (for the tests).
    int rowReads = 0;

private:
    void newMemoryGrid(wxWindow* parent);
    void fitMemoryGrid();
    void fitBaseText();
    void RecalcScrollbar();
    void SetMemoryPanel();
    void refreshMemoryAddress();

    void OnRoCheckbox(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnMemScroll(wxScrollEvent& event);
    void OnMemChange(wxGridEvent& event);
    void OnMemorysizeChoiceSelect(wxCommandEvent& event);
    void OnShow(wxShowEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnMemSelect(wxGridEvent& event);

    wxDECLARE_EVENT_TABLE();
};
