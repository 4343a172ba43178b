#include "edit_print.h"

#include "edit.h"
#include "orvel8_frame.h"

#include <wx/cmndata.h>

EditPrint::EditPrint(Edit* edit, const wxChar* title) : wxPrintout(title ? title : wxT("")), m_edit(edit) {}

EditPrint::~EditPrint() = default;

bool EditPrint::OnBeginDocument(int startPage, int endPage) { return wxPrintout::OnBeginDocument(startPage, endPage); }

// While the pages are counted, a page follows as long as text is left; when
// printing, the pages counted (the framework asks before each page, after
// the count has laid out the whole text).
bool EditPrint::HasPage(int page)
{
    if (m_counting)
        return m_printed < m_edit->GetLength();
    return page >= 1 && page <= m_pages;
}

bool EditPrint::PrintScaling(wxDC* dc)
{
    if (!dc)
        return false;
    wxSize screen;
    GetPPIScreen(&screen.x, &screen.y);
    if (screen.x == 0)
        screen = wxSize(96, 96);
    wxSize printer;
    GetPPIPrinter(&printer.x, &printer.y);
    if (printer.x == 0)
        printer = screen;
    const wxSize device = dc->GetSize();
    wxSize page;
    GetPageSizePixels(&page.x, &page.y);
    if (page.x == 0 || page.y == 0)
        page = device;
    const float scaleX = static_cast<float>(printer.x * device.x) / static_cast<float>(screen.x * page.x);
    const float scaleY = static_cast<float>(printer.y * device.y) / static_cast<float>(screen.y * page.y);
    dc->SetUserScale(scaleX, scaleY);
    return true;
}

void EditPrint::GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo)
{
    *minPage = *maxPage = *selectionFrom = *selectionTo = 0;
    wxDC* dc = GetDC();
    if (!dc)
        return;
    PrintScaling(dc);
    int ppiX = 0, ppiY = 0;
    GetPPIScreen(&ppiX, &ppiY);
    wxSize paper(210, 297);
    wxPoint topLeft(0, 0), bottomRight(0, 0);
    if (g_pageSetupData) {
        paper = g_pageSetupData->GetPaperSize();
        topLeft = g_pageSetupData->GetMarginTopLeft();
        bottomRight = g_pageSetupData->GetMarginBottomRight();
    }
    // Page-setup data that never met a printer know no paper: take the
    // device's page, so a print is still laid out.
    if (paper.x <= 0 || paper.y <= 0) {
        paper = dc->GetSizeMM();
        if (paper.x <= 0 || paper.y <= 0)
            paper = wxSize(210, 297);
    }
    auto mm = [](int value, int ppi) { return static_cast<int>(static_cast<double>(value * ppi) / 25.4); };
    m_pageRect = wxRect(0, 0, mm(paper.x, ppiX), mm(paper.y, ppiY));
    const int left = mm(topLeft.x, ppiX), top = mm(topLeft.y, ppiY);
    const int right = mm(bottomRight.x, ppiX), bottom = mm(bottomRight.y, ppiY);
    m_printRect = wxRect(left, top, m_pageRect.width - (left + right), m_pageRect.height - (top + bottom));
    m_printed = 0;
    m_counting = true;
    while (HasPage(*maxPage)) {
        const int next = m_edit->FormatRange(false, m_printed, m_edit->GetLength(), dc, dc, m_printRect, m_pageRect);
        // A page that lays out nothing would be counted for ever: stop.
        if (next <= m_printed)
            break;
        m_printed = next;
        ++*maxPage;
    }
    m_counting = false;
    m_pages = *maxPage;
    if (*maxPage > 0) {
        *minPage = 1;
        *selectionFrom = 1;
    } else {
        *selectionFrom = *minPage;
    }
    *selectionTo = *maxPage;
}

bool EditPrint::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    PrintScaling(dc);
    if (page == 1)
        m_printed = 0;
    m_printed = m_edit->FormatRange(true, m_printed, m_edit->GetLength(), dc, dc, m_printRect, m_pageRect);
    return true;
}
