// The simulator program: parses (and ignores) its command line, decodes the
// pictures, creates the main window, titles it after the selected board,
// shows it and starts the GDB server; then runs the event loop.
#include "board_table.h"
#include "device_windows.h"
#include "gdb_runcontrol.h"
#include "server_window.h"
#include "file_output.h"
#include "program_start.h"
#include "termination.h"
#include "vantor_config.h"
#include "vudaz_device_window.h"
#include "vudaz_pictures.h"

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/image.h>
#include <wx/log.h>

#include <clocale>

class GDBServerApp : public wxApp {
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
    wxDECLARE_DYNAMIC_CLASS(GDBServerApp);
    wxDECLARE_EVENT_TABLE();
};

wxIMPLEMENT_DYNAMIC_CLASS(GDBServerApp, wxApp);
wxBEGIN_EVENT_TABLE(GDBServerApp, wxApp)
wxEND_EVENT_TABLE()
wxIMPLEMENT_APP_NO_MAIN(GDBServerApp);

namespace {

// Options of an older server, accepted so that existing start scripts keep
// working, and ignored: the settings file decides port and board.
const wxCmdLineEntryDesc g_cmdLineDesc[] = {
    {wxCMD_LINE_OPTION, "bdm", nullptr, wxTRANSLATE("Serial number of preferred BDM to use"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "requiredBdm", nullptr, wxTRANSLATE("Serial number of required BDM to use"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "device", nullptr, wxTRANSLATE("Target device e.g. MCF51CN128"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "erase", nullptr, wxTRANSLATE("Erase method (Mass, All, Selective, None)"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "exitOnClose", nullptr, wxTRANSLATE("Exit Server when connection closed"), wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "nvloc", nullptr, wxTRANSLATE("Trim non-volatile memory location (hex)"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "power", nullptr, wxTRANSLATE("Power timing (off,recovery) 100-10000 ms"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "port", nullptr, wxTRANSLATE("Server port # to use e.g. 1234"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "reset", nullptr, wxTRANSLATE("Reset timing (active,release,recovery) 10-10000 ms"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "security", nullptr, wxTRANSLATE("Device security (unsecured, image, smart)"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "speed", nullptr, wxTRANSLATE("Interface speed (CFVx/Kinetis/DSC) kHz"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "trim", nullptr, wxTRANSLATE("Trim internal clock to frequency (in kHz) e.g. 32.7"), wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "vdd", nullptr, wxTRANSLATE("Supply Vdd to target (3V3 or 5V)"), wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END,
};

// A termination request from the session ends the program as a close that
// cannot be refused: settings written, device windows closed. While a core
// is in the middle of an instruction the board must stay, so the close waits
// until the instruction is over.
void closeMainWindow()
{
    if (GdbServerWindow* window = GetServerWindow())
        window->Close(true);
    wxWakeUpIdle();
}

} // namespace

void GDBServerApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    // The parser looks the help texts up in the translations itself.
    parser.SetDesc(g_cmdLineDesc);
    parser.SetSwitchChars(_("-"));
    parser.SetLogo(_("Pirn GDB Server \n"));
    parser.AddUsageText(_("\nNotes: \n"
                          "  - If any options are given then the opening dialogue is skipped and the server is "
                          "started immediately.\n"
                          "    Also in this case changes to settings are discarded on exit.\n"
                          "Example:\n"
                          "Start server:\n"
                          "  vantor -port=1234 -device=MCF51CN128 -trim=243\n"
                          "This will start the server on localhost:1234 for a MCF51CN128 device and\n"
                          "trim the internal clock to 243kHz when programming. \n\n"));
}

bool GDBServerApp::OnCmdLineParsed(wxCmdLineParser&) { return true; }

bool GDBServerApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    // Before the main window is made: a request that comes as soon as it
    // shows (or while it is made) ends the program as its close does, with
    // the settings written, not by the signal's default action.
    closeOnTermination({closeMainWindow, gdbExecuting, nullptr, [] { CloseConfig(); }, nullptr});
    wxInitAllImageHandlers();
    InitVudazButtons();
    vudazInstallWindowFactory();
    vudazRegisterDeviceWindows();
    // The boards this build has; the main window creates the registry from them.
    vpInstallSimulatorBoards();
    auto* window = new GdbServerWindow();
    window->doSetTitle();
    SetTopWindow(window);
    window->execute(false);
    return true;
}

int GDBServerApp::OnRun() { return wxApp::OnRun(); }

int GDBServerApp::OnExit() { return wxApp::OnExit(); }

int main(int argc, char** argv)
{
    startProgram();
    // The toolkit runs threads of its own, which a signal could reach while
    // a file is being placed: only one thread takes them.
    takeEndingSignalsInOneThread();
    // The user's locale for text; numbers keep the point that the files,
    // the cycle counter and the GDB client use.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
