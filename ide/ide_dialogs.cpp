/*
 * Supplies the toolkit's versions of the IDE's dialogs as a set of replaceable functions. Commands
 * reach them through ideDialogs, which returns a reference to the one shared set, so a test that
 * assigns a member changes it for all callers until resetIdeDialogs builds the defaults again.
 * Page setup and printing also carry the printer settings from one dialog to the next through the
 * frame's global print data.
 */
#include "ide_dialogs.h"

#include "orvel8_frame.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>

namespace {

IdeDialogs defaults()
{
    IdeDialogs d;
    d.ask = [](const wxString& text, const wxString& caption) {
        return wxMessageBox(text, caption, wxYES_NO | wxICON_QUESTION) == wxYES;
    };
    d.askOrCancel = [](const wxString& text, const wxString& caption) {
        switch (wxMessageBox(text, caption, wxYES_NO | wxCANCEL | wxICON_QUESTION)) {
        case wxYES:
            return IdeDialogs::Reply::Yes;
        case wxNO:
            return IdeDialogs::Reply::No;
        // Anything but a clear Yes or No counts as Cancel.
        default:
            return IdeDialogs::Reply::Cancel;
        }
    };
    d.error = [](const wxString& text, const wxString& caption) { wxMessageBox(text, caption, wxOK | wxICON_ERROR); };
    d.chooseFile = [](wxWindow* parent, const wxString& message, const wxString& directory, const wxString& name,
                      const wxString& filter, bool save) {
        wxFileDialog dialog(parent, message, directory, name, filter,
                            save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST),
                            wxDefaultPosition, wxDefaultSize, "filedlg");
        return dialog.ShowModal() == wxID_CANCEL ? wxString() : dialog.GetPath();
    };
    d.pageSetup = [](wxWindow* parent) {
        // Settings chosen in the print dialog show up in page setup because they are copied in
        // first; the copy after the dialog takes its choices back to printing.
        if (g_printData && g_pageSetupData)
            *g_pageSetupData = *g_printData;
        wxPageSetupDialog dialog(parent, g_pageSetupData);
        dialog.ShowModal();
        if (g_printData && g_pageSetupData) {
            *g_printData = dialog.GetPageSetupData().GetPrintData();
            *g_pageSetupData = dialog.GetPageSetupData();
        }
    };
    d.print = [](wxWindow* parent, wxPrintout* printout) {
        wxPrintDialogData data(g_printData ? *g_printData : wxPrintData());
        wxPrinter printer(&data);
        if (printer.Print(parent, printout, true)) {
            if (g_printData)
                *g_printData = printer.GetPrintDialogData().GetPrintData();
            return 0;
        }
        // Print returns false for a cancelled dialog as well as for a printer failure, and the
        // last error tells them apart. After a failure the stored settings stay as they were.
        if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
            return 2;
        if (g_printData)
            *g_printData = printer.GetPrintDialogData().GetPrintData();
        return 1;
    };
    return d;
}

// Built during static initialization. That is early enough because the functions read the global
// print data when they are called, not here.
IdeDialogs current = defaults();

} // namespace

IdeDialogs& ideDialogs() { return current; }

void resetIdeDialogs() { current = defaults(); }
