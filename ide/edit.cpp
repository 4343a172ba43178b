/*
 * An editor window for assembly sources that loads, colours and saves text and handles the edit
 * commands. SetFilename comes before LoadFile, which reads the path stored there and notes whether
 * the bytes were UTF-8 or Latin-1; fileBytes uses that note so that saving keeps the encoding. The
 * component holds its text as UTF-8, so positions and lengths are bytes. Colouring happens on
 * demand: the component asks for styles up to a position and StyleUpTo runs the lexer from the
 * line where styling stopped.
 */
#include "edit.h"

#include "asm_lexer.h"
#include "file_output.h"
#include "find_replace.h"
#include "options.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "vedavov.h"
#include "vplatform.h"

#include <wx/colour.h>
#include <wx/file.h>
#include <wx/utils.h>

#include <fstream>

namespace {

const wxColour darkGrey(47, 47, 47);

wxFont fixedFont()
{
    if (Orvel8Frame_handle)
        return Orvel8Frame_handle->m_font;
    return wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "COURIER");
}

// Decides the encoding LoadFile uses. For bytes 41 E9 20 the second comes back with length 1 and
// is at least 0x80, so the text is not UTF-8; the pair C3 A9 comes back with length 2 and passes.
bool validUtf8(const std::string& bytes)
{
    std::vector<uint8_t> lengths;
    const std::u32string chars = asmlex::decodeUtf8(bytes, &lengths);
    size_t at = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        // A byte that is no UTF-8 comes back as itself, one byte long.
        if (lengths[i] == 1 && static_cast<unsigned char>(bytes[at]) >= 0x80)
            return false;
        at += lengths[i];
    }
    return true;
}

bool readWhole(const wxString& path, std::string& bytes)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

wxBEGIN_EVENT_TABLE(Edit, wxStyledTextCtrl)
    EVT_MENU(wxID_UNDO, Edit::OnEditUndo)
    EVT_MENU(wxID_REDO, Edit::OnEditRedo)
    EVT_MENU(wxID_CUT, Edit::OnEditCut)
    EVT_MENU(wxID_COPY, Edit::OnEditCopy)
    EVT_MENU(wxID_PASTE, Edit::OnEditPaste)
    EVT_MENU(wxID_CLEAR, Edit::OnEditClear)
    EVT_MENU(wxID_FIND, Edit::OnFind)
    EVT_MENU(wxID_SELECTALL, Edit::OnEditSelectAll)
    EVT_MENU(ID_INDENT_INCREASE, Edit::OnEditIndentInc)
    EVT_MENU(ID_INDENT_REDUCE, Edit::OnEditIndentRed)
    EVT_MENU(ID_FIND_NEXT, Edit::OnFindNext)
    EVT_MENU(ID_REPLACE, Edit::OnReplace)
    EVT_MENU(ID_REPLACE_NEXT, Edit::OnReplaceNext)
    EVT_MENU(ID_GOTO_LINE, Edit::OnGoto)
    EVT_MENU(ID_SELECT_LINE, Edit::OnEditSelectLine)
    EVT_KEY_DOWN(Edit::OnKeyDown)
    EVT_SIZE(Edit::OnSize)
    EVT_STC_CHARADDED(wxID_ANY, Edit::OnCharAdded)
    EVT_STC_CHANGE(wxID_ANY, Edit::OnChange)
    EVT_STC_STYLENEEDED(wxID_ANY, Edit::OnStyleNeeded)
wxEND_EVENT_TABLE()

Edit::Edit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxStyledTextCtrl(parent, id, pos, size, style)
{
    SetCodePage(wxSTC_CP_UTF8);
    m_filename.Clear();
    m_backupname.Clear();
    m_filename = wxFileName(wxString());
    m_marginNumber = 0;
    SetViewEOL(false);
    SetEdgeMode(wxSTC_EDGE_NONE);
    SetOvertype(false);
    SetReadOnly(false);
    SetWrapMode(wxSTC_WRAP_NONE);
    StyleSetFont(wxSTC_STYLE_DEFAULT, fixedFont());
    StyleSetForeground(wxSTC_STYLE_DEFAULT, *wxBLACK);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, *wxWHITE);
    StyleSetForeground(wxSTC_STYLE_LINENUMBER, darkGrey);
    StyleSetBackground(wxSTC_STYLE_LINENUMBER, *wxWHITE);
    StyleSetForeground(wxSTC_STYLE_INDENTGUIDE, darkGrey);
    SetVisiblePolicy(wxSTC_VISIBLE_STRICT | wxSTC_VISIBLE_SLOP, 1);
    SetXCaretPolicy(wxSTC_CARET_EVEN | wxSTC_VISIBLE_STRICT | wxSTC_CARET_SLOP, 1);
    SetYCaretPolicy(wxSTC_CARET_EVEN | wxSTC_VISIBLE_STRICT | wxSTC_CARET_SLOP, 1);
    MarkerDefine(0, wxSTC_MARK_SHORTARROW, *wxBLACK, *wxBLACK);
    CmdKeyClear(wxSTC_KEY_TAB, 0);
    SetLayoutCache(wxSTC_CACHE_PAGE);
    // The lexer runs in this window: the toolkit's editing component cannot
    // take a lexer module of the program into its catalogue.
    SetLexer(wxSTC_LEX_CONTAINER);
}

Edit::~Edit() = default;

// For prog.asm the backup is prog.asm~~~ in the same folder.
void Edit::SetFilename(const wxString& path)
{
    m_filename.Clear();
    m_backupname.Clear();
    m_filename = wxFileName(path);
    m_backupname = wxFileName(path + "~~~");
}

bool Edit::InitializePrefs(const wxFileName& name)
{
    // Copies the default style over every other one, so it has to run before the colours are set
    // or they would be lost.
    StyleClearAll();
    for (int style = 0; style <= wxSTC_STYLE_LASTPREDEFINED; ++style)
        StyleSetFont(style, fixedFont());
    SetLexer(wxSTC_LEX_CONTAINER);
    const int32_t board = vpGetCurrentTargetPlatformType();
    const char* extension = board ? getTargetAssemblyExtension(board) : nullptr;
    // Syntax colours are set only for a file with the selected board's assembly extension,
    // compared without regard to case; without a board the styles keep the default look.
    const bool source = board && extension && asciiCaseCompare(name.GetExt().utf8_str(), extension) == 0;
    if (source) {
        const struct {
            int style;
            wxColour colour;
        } colours[] = {
            {asmlex::Comment, wxColour(128, 128, 128)}, {asmlex::Number, wxColour(192, 0, 0)},
            {asmlex::String, wxColour(0, 128, 0)},      {asmlex::Operator, wxColour(192, 0, 0)},
            {asmlex::Identifier, wxColour(0, 128, 0)},  {asmlex::Instruction, wxColour(0, 0, 192)},
            {asmlex::Register, wxColour(0, 0, 192)},    {asmlex::Directive, wxColour(0, 0, 192)},
        };
        for (const auto& c : colours) {
            StyleSetForeground(c.style, c.colour);
            StyleSetBackground(c.style, *wxWHITE);
        }
    }
    StyleSetForeground(wxSTC_STYLE_DEFAULT, darkGrey);
    SetMarginType(m_marginNumber, wxSTC_MARGIN_SYMBOL);
    SetMarginSensitive(m_marginNumber, true);
    SetMarginMask(m_marginNumber, ~0);
    SetMarginLeft(20);
    SetTabWidth(8);
    SetUseTabs(true);
    SetTabIndents(true);
    SetBackSpaceUnIndents(true);
    SetEdgeColumn(80);
    return true;
}

// The argument is not used: the path is the one SetFilename stored. The old text is cleared first,
// so a file that cannot be read leaves the window empty and returns false.
bool Edit::LoadFile(const wxFileName&)
{
    ClearAll();
    InitializePrefs(wxFileName(m_filename.GetFullPath()));
    std::string bytes;
    if (!readWhole(m_filename.GetFullPath(), bytes))
        return false;
    m_latin1 = !validUtf8(bytes);
    if (m_latin1)
        SetText(wxString(bytes.data(), wxConvISO8859_1, bytes.size()));
    else
        SetText(wxString::FromUTF8(bytes.data(), bytes.size()));
    // Otherwise undo could take the loaded text away again, and the file would count as modified
    // right after loading.
    EmptyUndoBuffer();
    SetSavePoint();
    SetFocus();
    return true;
}

std::string Edit::fileBytes()
{
    const wxString text = GetText();
    // In such a file é goes out as the single byte E9. Once a € is typed the conversion fails, so
    // the whole text is written as UTF-8 and é becomes C3 A9; the next load then finds valid
    // UTF-8.
    if (m_latin1) {
        const wxScopedCharBuffer latin = text.mb_str(wxConvISO8859_1);
        // Characters beyond Latin-1 typed into such a file: keep them, as UTF-8.
        if (latin.length() == text.length() && (latin.length() || text.empty()))
            return std::string(latin.data(), latin.length());
    }
    return text.utf8_string();
}

// Both saving and the backup write through here. A failure leaves its reason in m_saveError; a
// success clears it, so an old reason does not linger.
bool Edit::writeTo(const wxString& path)
{
    // A save never freezes the window: a FIFO without a reader is an error.
    OutputFile::Options options;
    options.sync = true;
    options.noWait = true;
    std::string reason;
    if (!writeWholeFile(std::string(path.fn_str()), fileBytes(), reason, options)) {
        m_saveError = wxString::FromUTF8(reason);
        return false;
    }
    m_saveError.clear();
    return true;
}

bool Edit::SaveFile(const wxString& path)
{
    if (!writeTo(path))
        return false;
    // Reached only after a successful write, so a failed save leaves the text marked as modified.
    SetSavePoint();
    return true;
}

bool Edit::BackupFile()
{
    if (!writeTo(m_backupname.GetFullPath()))
        return false;
    SetSavePoint();
    return true;
}

// A read-only text never counts as modified, whatever its save point says.
bool Edit::Modified() { return GetModify() && !GetReadOnly(); }

void Edit::StyleUpTo(int position)
{
    // Goes back to the start of the line where styling stopped, because the colours of a
    // half-styled line depend on what stands before them.
    const int start = PositionFromLine(LineFromPosition(GetEndStyled()));
    const int end = std::min(position, GetLength());
    if (end <= start)
        return;
    // The style of the byte before start tells the lexer what it continues from the line above;
    // the start of the document has none and takes 0.
    const int startStyle = start > 0 ? GetStyleAt(start - 1) : 0;
    const wxCharBuffer raw = GetTextRangeRaw(start, end);
    const std::string bytes(raw.data(), static_cast<size_t>(end - start));
    std::vector<uint8_t> lengths;
    const std::u32string chars = asmlex::decodeUtf8(bytes, &lengths);
    const std::vector<uint8_t> styles = asmlex::colourise(chars, startStyle, asmlex::selectedBoardSyntax());
    StartStyling(start);
    // SetStyling counts bytes and moves on by that many. A two-byte é needs one call with length
    // 2; with 1 per character, each later colour would sit one byte too far left.
    for (size_t i = 0; i < styles.size(); ++i)
        SetStyling(lengths[i], styles[i]);
}

void Edit::OnStyleNeeded(wxStyledTextEvent& event) { StyleUpTo(event.GetPosition()); }

void Edit::OnEditUndo(wxCommandEvent&)
{
    if (CanUndo())
        Undo();
}

void Edit::OnEditRedo(wxCommandEvent&)
{
    if (CanRedo())
        Redo();
}

void Edit::OnEditCut(wxCommandEvent&)
{
    if (!GetReadOnly() && GetSelectionEnd() - GetSelectionStart() > 0)
        Cut();
}

void Edit::OnEditCopy(wxCommandEvent&)
{
    if (GetSelectionEnd() - GetSelectionStart() > 0)
        Copy();
}

void Edit::OnEditPaste(wxCommandEvent&)
{
    if (CanPaste())
        Paste();
}

void Edit::OnEditClear(wxCommandEvent&)
{
    if (!GetReadOnly())
        Clear();
}

void Edit::OnFind(wxCommandEvent&)
{
    findReplace dialog(this, wxID_ANY, "Find/Replace", wxDefaultPosition, wxSize(500, 165),
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP);
    dialog.ShowModal();
}

void Edit::OnEditSelectAll(wxCommandEvent&) { SetSelection(0, GetTextLength()); }

void Edit::OnEditIndentInc(wxCommandEvent&) { CmdKeyExecute(wxSTC_CMD_TAB); }

// Without a selection this is the component's delete-back, which takes an
// indentation level when the caret is in the indentation. Delete-back would
// remove a selection, so selected lines get the component's back-tab instead:
// they lose one level and no text goes.
void Edit::OnEditIndentRed(wxCommandEvent&)
{
    CmdKeyExecute(GetSelectionEmpty() ? wxSTC_CMD_DELETEBACK : wxSTC_CMD_BACKTAB);
}

void Edit::OnFindNext(wxCommandEvent&) {}
void Edit::OnReplace(wxCommandEvent&) {}
void Edit::OnReplaceNext(wxCommandEvent&) {}
void Edit::OnGoto(wxCommandEvent&) {}

void Edit::OnEditSelectLine(wxCommandEvent&)
{
    const int line = LineFromPosition(GetCurrentPos());
    const int start = PositionFromLine(line);
    // The selection takes in the line break by ending where the next line starts. A negative
    // position means there is no such line, and the end of the text is used.
    const int end = PositionFromLine(line + 1);
    SetSelection(start, end < 0 ? GetTextLength() : end);
}

// Tab is Edit > Indent increase. The toolkit may drop a menu accelerator
// for a bare Tab (GTK does), so the editor runs that command itself; the
// component's own Tab binding is gone, and Shift+Tab keeps the component's
// back-tab.
void Edit::OnKeyDown(wxKeyEvent& event)
{
    // Only Tab without modifiers is taken; returning without Skip keeps the component from
    // handling the same key again. Other keys, Shift+Tab among them, are passed on.
    if (event.GetKeyCode() == WXK_TAB && event.GetModifiers() == wxMOD_NONE) {
        wxCommandEvent indent(wxEVT_MENU, ID_INDENT_INCREASE);
        OnEditIndentInc(indent);
        return;
    }
    event.Skip();
}

// Skip lets the component do its own work on a resize.
void Edit::OnSize(wxSizeEvent& event) { event.Skip(); }

void Edit::OnCharAdded(wxStyledTextEvent&) {}

void Edit::OnChange(wxStyledTextEvent&) {}
