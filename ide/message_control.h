// The Output page of the Messages pane: the tools' messages of the last
// build. A double click on a message line opens the file it names and marks
// the line in the editor.
#pragma once

#include "build_pipeline.h"

#include <wx/textctrl.h>

class MessageControl : public wxTextCtrl {
public:
    MessageControl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                   long style, const wxValidator& validator, const wxString& name);
    ~MessageControl() override;

    // Jumps to the place that line `row` (0-based) of the page names.
    void OnLeftDoubleClick(int row);
};

// The build's text sink writing into the Output page.
class MessageLog : public BuildLog {
public:
    explicit MessageLog(wxTextCtrl* page) : page(page) {}
    void clear() override { page->Clear(); }
    void append(const std::string& text) override { page->AppendText(wxString::FromUTF8(text)); }
    bool lineOpen() const override
    {
        const long end = page->GetLastPosition();
        return end > 0 && page->GetRange(end - 1, end) != "\n";
    }

private:
    wxTextCtrl* page;
};
