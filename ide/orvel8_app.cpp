// The IDE program: start-up in a fixed order (program directory, working
// directory argument, board registry, main window, print data, settings,
// title), and at exit the board registry is freed.
#include "config.h"
#include "orvel8_frame.h"
#include "file_output.h"
#include "program_start.h"
#include "termination.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <clocale>
#include <string>
#include <vector>

class Orvel8 : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

wxIMPLEMENT_APP_NO_MAIN(Orvel8);

namespace {

// A termination request from the desktop session ends the program like the
// Exit command: the debug session first, then the window with its settings.
void exitProgram()
{
    if (Orvel8Frame* frame = GetFrame())
        frame->DoExit();
    wxWakeUpIdle();
}

// Nobody answers the Close question when the program is asked to end (the
// session ends, Ctrl+C in its terminal): the edits go to copies beside their
// files.
void rescueEdits()
{
    if (Orvel8Frame* frame = GetFrame())
        frame->RescueEdits();
}

// A build's tool would outlive the program, and keeps it from its close.
void stopBuilds()
{
    if (Orvel8Frame* frame = GetFrame())
        frame->StopBuilds();
}

} // namespace

bool Orvel8::OnInit()
{
    wxArrayString arguments;
    for (int i = 1; i < argc; ++i)
        arguments.Add(argv[i]);
    // Before the window shows, so that a request that comes as soon as the
    // window is there still finds the handler.
    closeOnTermination({exitProgram, nullptr, rescueEdits, CloseConfig, stopBuilds});
    orvel8StartUp(wxStandardPaths::Get().GetExecutablePath(), arguments);
    return true;
}

int Orvel8::OnExit()
{
    vpStopPlatform();
    return 0;
}

int main(int argc, char** argv)
{
    startProgram();
    // The toolkit runs threads of its own, which a signal could reach while
    // a file is being placed: only one thread takes them.
    takeEndingSignalsInOneThread();
    // The user's locale for text; numbers keep the point that the files,
    // the tools and the simulator use.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    // The argument is a folder: decoded as UTF-8 first, whatever the locale,
    // so that ".../Übung" reaches the program under LANG=C too (the toolkit
    // would decode it with the locale and drop what the locale cannot).
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) {
        const wxWCharBuffer wide = wxConvWhateverWorks.cMB2WC(argv[i]);
        arguments.emplace_back(wide.data() ? wide.data() : L"");
    }
    std::vector<wchar_t*> wideArgv;
    for (std::wstring& argument : arguments)
        wideArgv.push_back(argument.data());
    wideArgv.push_back(nullptr);
    // Toolkit assertions are silent and debug-level messages are dropped.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, wideArgv.data());
}
