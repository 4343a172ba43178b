// The debugger pane's page "CPU/disassembly": the register grid, the CPU
// control box (RESET, "Break on IO", "Break on IRQ"), the eight run buttons
// and the 16-row disassembly grid that follows the program counter.
#pragma once

#include "vplatform.h"

#include <wx/scrolwin.h>

#include <cstdint>
#include <string>
#include <vector>

class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxGrid;
class wxGridEvent;
class wxShowEvent;

// A panel that scrolls: where the pane is smaller than its controls, each
// of them can still be reached.
class programWatch : public wxScrolledWindow {
public:
    programWatch(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~programWatch() override = default;

    // (Re)builds the controls for the main window's board; the run buttons,
    // made with the page, stay.
    void createProgramWatch();
    wxGrid* CreateRegisterWindow(wxWindow* parent);
    wxGrid* CreateDecodeWindow(wxWindow* parent);
    void UpdateRegisterWindow(vPlatform* record);
    void UpdateDecodeWindow(vPlatform* record, int reason);
    // Enables the run buttons and controls as the Tools menu's rule says.
    void EnableControls(bool runCommands, bool breakProgram, bool restartBreakpoints, bool paneControls);

    bool BreakOnIO() const;
    bool BreakOnIRQ() const;
    void ClearBreakOnIRQ();

    wxGrid* registerGrid = nullptr;
    wxGrid* decodeGrid = nullptr;
    int decodeRows = 16;
    int contentsWidth = 100;
    int decodeWidth = 300;
    wxButton* resetButton = nullptr;
    wxCheckBox* breakOnIO = nullptr;
    wxCheckBox* breakOnIRQ = nullptr;
    wxBitmapButton* stepButton = nullptr;
    wxBitmapButton* nextButton = nullptr;
    wxBitmapButton* runSlowButton = nullptr;
    wxBitmapButton* runButton = nullptr;
    wxBitmapButton* runNoBreakButton = nullptr;
    wxBitmapButton* haltButton = nullptr;
    wxBitmapButton* restartButton = nullptr;
    wxBitmapButton* breakpointsButton = nullptr;
    wxButton* scrollButton = nullptr;

    // The rows shown: start addresses, texts (kept between refreshes).
    uint64_t insadr[20] = {};
    std::string disasm[20];
    // Number of "dasm" requests made by re-disassemblies (for the tests).
    int dasmRequests = 0;

private:
    // A run button: its field, command, picture and tip.
    struct RunButtonKind {
        wxBitmapButton* programWatch::*field;
        int id;
        const unsigned char* data;
        size_t size;
        const char* tip;
    };
    static const std::vector<RunButtonKind>& runButtonKinds();

    void OnShow(wxShowEvent& event);
    void OnUpdateButton(wxCommandEvent& event);
    void OnDebugButton(wxCommandEvent& event);
    void OnChangeRegister(wxGridEvent& event);
    void OnRightClickGrid(wxGridEvent& event);
    void OnLabelClickGrid(wxGridEvent& event);
    void destroyControls();
    void widenDecodeColumns();
    int programCounterRow(uint64_t pc) const;

    int32_t boardType_ = 0;
    // The program counter last brought into view, and whether the rows were
    // greyed for a running target then; a stop or a new program counter
    // brings its row into view again.
    uint64_t shownPc_ = ~uint64_t{0};
    bool shownRunning_ = false;

    wxDECLARE_EVENT_TABLE();
};
