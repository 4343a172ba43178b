// Sizes of the debugger's grids taken from their fonts and texts, so that no
// row, label or cell is cut off, and the room they ask of their pane.
#pragma once

class wxGrid;
class wxString;

// Rows and shown column labels as high as the grid's fonts need; the
// toolkit's default heights come from the font the grid was made with.
void fitGridRowsToFont(wxGrid* grid);

// Row labels at least as wide as each of them, and `widest`, needs in the
// label font.
void fitGridRowLabels(wxGrid* grid, const wxString& widest);

// Width that `text` needs in a cell of the grid's default cell font.
int gridTextWidth(wxGrid* grid, const wxString& text);

// The grid asks for the height of its labels and first `shownRows` rows and
// for little width: a pane narrower or lower than the grid's cells gets
// scroll bars. A grid whose columns fit in `room`, a width the pane always
// has, asks for that width and needs no room for a scroll bar beneath. It
// never grows past its cells.
void fitGridToPane(wxGrid* grid, int shownRows, int room = 0);
