// The start page (the first tab of the editor notebook, links opened in the
// desktop's browser) and the About box.
#include "orvel8_frame.h"
#include "startpage_text.h"

#include <wx/artprov.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

void Orvel8Frame::CreateStartpage()
{
    const wxBitmap picture = wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(16, 16));
    m_startPage = new wxHtmlWindow(m_editorBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                   "htmlWindow");
    m_startPage->SetPage(wxString::FromUTF8(GetIntroText()));
    m_editorBook->AddPage(m_startPage, "Start Page", false, picture);
}

void Orvel8Frame::OnLinkClicked(wxHtmlLinkEvent& event)
{
    // Consumed: the page never follows a link and keeps its text.
    openInBrowser(event.GetLinkInfo().GetHref());
}

void openInBrowser(const wxString& url)
{
    // An argument vector, never a shell line: the address is one argument
    // whatever it holds. The outcome is not looked at.
    const wxString program = "xdg-open";
    const wchar_t* argv[] = {program.wc_str(), url.wc_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE);
}

void Orvel8Frame::OnAbout(wxCommandEvent&)
{
    wxMessageBox(_("Orvel8 version 1.0.0, released 2026-12-17\n\n"
                   "IDE for computers in education: edit, assemble and debug assembly programs for the lab "
                   "computers on the Vantor simulator or a real board.\n\n"
                   "Copyright (c) Vexa"),
                 _("About Orvel8"), wxOK | wxICON_INFORMATION, this);
}
