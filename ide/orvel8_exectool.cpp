// The build: the Tools menu's Assemble command, the build of a named file and
// the run of the tools, and the Output page's jump to a source line.
#include "build_pipeline.h"
#include "file_paths.h"
#include "frame_links.h"
#include "ide_dialogs.h"
#include "message_control.h"
#include "navigator.h"
#include "options.h"
#include "orvel8_frame.h"
#include "vplatform.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stc/stc.h>
#include <wx/utils.h>

#include <sys/stat.h>

MessageControl::MessageControl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                               const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name)
{
}

MessageControl::~MessageControl() = default;

namespace {

bool isRegularFile(const wxString& path)
{
    struct stat st;
    return ::stat(path.utf8_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Runs every build's tools, one after the other; stopped for good when the
// program ends.
ProcessRunner& buildRunner()
{
    static ProcessRunner runner;
    return runner;
}

} // namespace

void MessageControl::OnLeftDoubleClick(int row)
{
    const vPlatform* board = vpGetCurrentPlatformHandle();
    Orvel8Frame* frame = GetFrame();
    if (!board || !frame || row < 0)
        return;
    MessageLocation where;
    if (!parseMessageLine(GetLineText(row).utf8_string(), board->opt_usegas != 0, where))
        return;
    const wxString file = wxString::FromUTF8(where.file);
    // Only a file that is there is opened; a message naming something else
    // (a folder, a device) does nothing.
    if (!isRegularFile(file))
        return;
    linkOpenNamedFile(frame, file);
    wxStyledTextCtrl* edit = frame->GetEditFromTab();
    if (!edit)
        return;
    edit->SetFocus();
    edit->MarkerDeleteAll(0);
    const int line = static_cast<int>(where.line) - 1;
    edit->GotoLine(line);
    edit->MarkerAdd(line, 0);
}

void Orvel8Frame::OnMessageClick(wxMouseEvent& event)
{
    long column = 0, row = 0;
    if (m_messages->HitTest(event.GetPosition(), &column, &row) != wxTE_HT_UNKNOWN)
        m_messages->OnLeftDoubleClick(static_cast<int>(row));
}

void Orvel8Frame::OnBuildAssemble(wxCommandEvent&)
{
    const int32_t type = vpGetCurrentTargetPlatformType();
    if (type == 0) {
        ideDialogs().error(_("Cannot select the assembler type.\n                        Please define a valid target "
                             "(Build|Settings)."),
                           _("Assemble file"));
        return;
    }
    const wxString path = ideDialogs().chooseFile(this, "Assemble file", wxEmptyString, wxEmptyString,
                                                  getTargetFilefilter(type), false);
    if (path.empty())
        return;
    // The chosen file's folder becomes the working directory, where the
    // build's output files go.
    wxFileName::SetCwd(wxFileName(path).GetPath());
    AssembleNamedFile(path);
}

void Orvel8Frame::AssembleNamedFile(wxString path)
{
    if (path.empty())
        return;
    if (!m_board) {
        ideDialogs().error(_("Cannot select the assembler type.\n                        Please define a valid target "
                             "(Tools|Settings)."),
                           _("Assemble file"));
        return;
    }
    // A "$NAME" or "~" in a folder's name is part of the name: no expansion.
    wxFileName file = normalisedPath(path);
    if (!linkSaveEditorsOf(this, file.GetFullPath()))
        return; // reported; the file still holds the older text
    const int result = runBinutil(&file);
    DoUpdateNavigator();
    // A failed build brings its messages forward; a good one leaves the
    // Console showing if it was.
    if (result != 0 && m_outputBook) {
        const int page = m_outputBook->FindPage(m_messages);
        if (page != wxNOT_FOUND && m_outputBook->GetSelection() != page)
            m_outputBook->SetSelection(static_cast<size_t>(page));
    }
}

int Orvel8Frame::runBinutil(wxFileName* file)
{
    ProcessRunner& runner = buildRunner();
    // Timers (the terminal's poll, the debugger's) go on while a tool runs;
    // the windows take no input meanwhile.
    wxWindowDisabler disabler;
    runner.whileWaiting = [] {
        if (wxTheApp)
            wxTheApp->Yield(true);
    };
    MessageLog log(m_messages);
    return runBuild(planBuild(file->GetFullPath().utf8_string()), runner, log);
}

void Orvel8Frame::StopBuilds() { buildRunner().stop(); }
