// The dialogs the IDE's commands put before the user, behind one seam so
// that tests answer them instead of a person. The defaults are the toolkit's
// message boxes, file dialogs, page setup and printing.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;
class wxPrintout;

struct IdeDialogs {
    enum class Reply { Yes, No, Cancel };

    // A question with Yes and No; true for Yes.
    std::function<bool(const wxString& text, const wxString& caption)> ask;
    // A question with Yes, No and Cancel.
    std::function<Reply(const wxString& text, const wxString& caption)> askOrCancel;
    // An error with an OK button.
    std::function<void(const wxString& text, const wxString& caption)> error;
    // A file dialog: the chosen path, or an empty text for Cancel. save is
    // true for a dialog that creates or writes a file.
    std::function<wxString(wxWindow* parent, const wxString& message, const wxString& directory,
                           const wxString& name, const wxString& filter, bool save)>
        chooseFile;
    // The page-setup dialog on the global page-setup data.
    std::function<void(wxWindow* parent)> pageSetup;
    // Prints with the print dialog first: 0 printed, 1 not printed for a
    // reason other than the printer (cancelled), 2 printer error.
    std::function<int(wxWindow* parent, wxPrintout* printout)> print;
};

IdeDialogs& ideDialogs();
// Back to the toolkit's dialogs.
void resetIdeDialogs();
