/*
 * Measures text in a grid's own fonts and turns the extents into row heights, label widths and the
 * minimum and maximum size the grid asks of its pane. fitGridToPane adds up the sizes the grid has
 * at that moment, so rows, labels and columns have to be fitted before it is called.
 */
#include "grid_fit.h"

#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// Room above and below a line of text in a row or a label.
constexpr int rowPadding = 4;

int textHeight(wxGrid* grid, const wxFont& font)
{
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(font);
    return dc.GetTextExtent("Xgy").y;
}

} // namespace

void fitGridRowsToFont(wxGrid* grid)
{
    const int row = textHeight(grid, grid->GetDefaultCellFont()) + rowPadding;
    // The true argument also resizes the rows that already exist, not just those added later.
    grid->SetDefaultRowSize(row, true);
    // A label height of 0 means hidden column labels; setting a size would bring them back.
    if (grid->GetColLabelSize() > 0)
        grid->SetColLabelSize(textHeight(grid, grid->GetLabelFont()) + rowPadding);
}

int gridTextWidth(wxGrid* grid, const wxString& text)
{
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    return dc.GetTextExtent(text).x + 2 * dc.GetCharWidth();
}

void fitGridRowLabels(wxGrid* grid, const wxString& widest)
{
    if (grid->GetRowLabelSize() == 0)
        return;
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetLabelFont());
    int width = dc.GetTextExtent(widest).x;
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        width = std::max(width, dc.GetTextExtent(grid->GetRowLabelValue(r)).x);
    width += 2 * dc.GetCharWidth();
    if (width > grid->GetRowLabelSize())
        grid->SetRowLabelSize(width);
}

void fitGridToPane(wxGrid* grid, int shownRows, int room)
{
    int height = grid->GetColLabelSize();
    for (int r = 0; r < std::min(shownRows, grid->GetNumberRows()); ++r)
        height += grid->GetRowSize(r);
    int width = grid->GetRowLabelSize(), allRows = grid->GetColLabelSize();
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        width += grid->GetColSize(c);
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        allRows += grid->GetRowSize(r);
    const int across = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, grid);
    const int down = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid);
    // With row labels of 60, a first column of 80 and a bar 16 wide, narrow is 156: a grid 400
    // wide that does not fit asks for 156, one only 140 wide asks for 140.
    const int narrow = grid->GetRowLabelSize() + (grid->GetNumberCols() > 0 ? grid->GetColSize(0) : 0) + down;
    if (width <= room && shownRows >= grid->GetNumberRows())
        grid->SetMinSize(wxSize(width, height));
    else
        grid->SetMinSize(wxSize(std::min(width, narrow), height + across));
    grid->SetMaxSize(wxSize(width + down, allRows + across));
    grid->InvalidateBestSize();
}
