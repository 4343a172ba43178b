// File commands of the main window. The editor's file commands (new, open,
// close, save, print, recent files) and the settings dialog join here with
// the editor and settings units; until then they do nothing.
#include "orvel8_frame.h"

void Orvel8Frame::OnFileNew(wxCommandEvent&) {}
void Orvel8Frame::OnFileOpen(wxCommandEvent&) {}
void Orvel8Frame::OnFileClose(wxCommandEvent&) {}
void Orvel8Frame::OnFileCloseAll(wxCommandEvent&) {}
void Orvel8Frame::OnFileSave(wxCommandEvent&) {}
void Orvel8Frame::OnFileSaveas(wxCommandEvent&) {}
void Orvel8Frame::OnFileSaveAll(wxCommandEvent&) {}
void Orvel8Frame::OnFilePrintsetup(wxCommandEvent&) {}
void Orvel8Frame::OnFilePrint(wxCommandEvent&) {}
void Orvel8Frame::OnRecentFile(wxCommandEvent&) {}
void Orvel8Frame::OnBuildSettings(wxCommandEvent&) {}

void Orvel8Frame::OnFileExit(wxCommandEvent&) { DoExit(); }

void Orvel8Frame::OnNotebookPageClose(wxAuiNotebookEvent& event)
{
    // A closed start page can be opened again from the View menu.
    if (m_startPage && m_editorBook->GetPage(static_cast<size_t>(event.GetSelection())) == m_startPage)
        m_startPage = nullptr;
    event.Skip();
}
