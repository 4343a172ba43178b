// Printing of one editor's text through the toolkit's printing framework,
// laid out by the editing component itself (the editor's fonts and colours).
#pragma once

#include <wx/print.h>

class Edit;
class wxDC;

class EditPrint : public wxPrintout {
public:
    EditPrint(Edit* edit, const wxChar* title = nullptr);
    ~EditPrint() override;

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) override;
    bool PrintScaling(wxDC* dc);

private:
    Edit* m_edit;
    int m_printed = 0;
    int m_pages = 0;
    bool m_counting = false;
    wxRect m_pageRect;
    wxRect m_printRect;
};
