// The settings file's content, the settings dialog's OK, Apply, Cancel and
// Default, a build from the main window with the Output page and its jump to
// the source line, and the navigator's lists and menus, with real windows.
// Dialogs and the editor's file commands are answered through the frame's
// link hooks, so no modal window opens.
#include "config.h"
#include "frame_links.h"
#include "gui_test.h"
#include "ide_dialogs.h"
#include "message_control.h"
#include "navigator.h"
#include "options.h"
#include "captured_errors.h"
#include "ordinary_user.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "settings_dialog.h"
#include "terminal_panel.h"
#include "typed_ports.h"
#include "vplatform.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison or search in the test, not as an exception.
std::string readText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a temporary home and its own setting of process-wide state: link hooks, dialogs,
// the wxConfig object, the selected platform and the current directory. SetUp does not open the
// frame; a test calls start() itself, after it has placed any settings file, link or source that
// the start should find. TearDown puts the shared state back in an order that matters.
class Orvel8Build : public testing::Test {
protected:
    std::string home;
    fs::path settings, work;
    // Null until start(). A test that destroys the frame itself must set this back to null, or
    // TearDown would destroy it a second time.
    Orvel8Frame* frame = nullptr;
    std::vector<wxString> messages, opened;

    void SetUp() override
    {
        home = useTemporaryHome();
        settings = fs::path(home) / ".config" / "Vexa" / "Orvel8.config";
        work = fs::path(home) / "work dir";
        fs::create_directories(work);
        fs::current_path(work);
        FrameLinkHooks& hooks = frameLinkHooks();
        ideDialogs().error = [this](const wxString& text, const wxString&) { messages.push_back(text); };
        // Opening a file puts it into a plain editor page of its own.
        hooks.openNamedFile = [this](const wxString& path) {
            // frame is read when the hook runs, not when it is installed, as it is still null at
            // that time. The page is added as the selected one, so GetEditFromTab() returns the
            // new editor right after a jump.
            opened.push_back(path);
            auto* edit = new wxStyledTextCtrl(frame->m_editorBook, wxID_ANY);
            edit->LoadFile(path);
            frame->m_editorBook->AddPage(edit, wxFileName(path).GetFullName(), true);
        };
    }
    void TearDown() override
    {
        // The hooks go first, since their lambdas may hold this fixture or locals of a test body
        // that has already ended.
        frameLinkHooks() = FrameLinkHooks();
        resetIdeDialogs();
        if (frame) {
            // Destroy() on a frame puts off the deletion to the event loop, so events are pumped
            // before the config object and the platform go; the frame still writes its settings as
            // it closes.
            frame->Destroy();
            pumpEvents(3);
        }
        // Set() hands back the previous config object and with it the ownership; deleting null
        // does nothing when there was none.
        delete wxConfigBase::Set(nullptr);
        vpStopPlatform();
        vpSelectPlatform(0);
        // The process leaves the work folder before the home that contains it is removed.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(home);
    }
    void start()
    {
        wxArrayString arguments;
        arguments.Add(work.string());
        frame = orvel8StartUp(std::string(VEXA_BINARY_DIR) + "/bin/orvel8", arguments);
        pumpEvents();
    }
    static void press(wxButton* button)
    {
        // The event goes straight to the button's handler and is dealt with before this returns,
        // so a test can check the outcome on the next line. The dialog need not be shown for it.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // The user picks a row of the board list and the list closes.
    static void chooseRow(OptionsDialog& dialog, int row)
    {
        // SetSelection() sends no event, so both events are made by hand. The first makes the
        // dialog note the row; the close-up is what switches the platform, as the keyboard case in
        // SettingsDialogShowsTheBoardsOptions shows by leaving it out.
        dialog.targetCombo->SetSelection(row);
        wxCommandEvent select(wxEVT_COMBOBOX, dialog.targetCombo->GetId());
        select.SetInt(row);
        select.SetEventObject(dialog.targetCombo);
        dialog.targetCombo->GetEventHandler()->ProcessEvent(select);
        wxCommandEvent closeup(wxEVT_COMBOBOX_CLOSEUP, dialog.targetCombo->GetId());
        closeup.SetEventObject(dialog.targetCombo);
        dialog.targetCombo->GetEventHandler()->ProcessEvent(closeup);
        pumpEvents(3);
    }
    static void click(wxCheckBox* box, bool value)
    {
        // SetValue() changes the box silently; the dialog shows and hides its fields in answer to
        // the event, so SetValue() alone would leave the old fields showing.
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(value);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    // The names under a group of the file tree.
    std::vector<std::string> group(int index)
    {
        FileTreeCntrl* tree = frame->m_fileTree;
        wxTreeItemIdValue cookie, inner;
        // index counts from 0: the board's sources, .s19 files, listings, then other files.
        // Stepping relies on the cookie that GetFirstChild() set up, so a group is reached by
        // walking from the first one.
        wxTreeItemId g = tree->GetFirstChild(tree->GetRootItem(), cookie);
        for (int i = 0; i < index; ++i)
            g = tree->GetNextChild(tree->GetRootItem(), cookie);
        std::vector<std::string> names;
        for (wxTreeItemId item = tree->GetFirstChild(g, inner); item.IsOk(); item = tree->GetNextChild(g, inner))
            names.push_back(tree->GetItemText(item).utf8_string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Looks through the groups for the first label that equals the name exactly, case included, so
    // "a.s11" and "A.s11" are told apart. An invalid item comes back when there is none, which a
    // test can ask with IsOk().
    wxTreeItemId fileItem(const std::string& name)
    {
        FileTreeCntrl* tree = frame->m_fileTree;
        wxTreeItemIdValue cookie, inner;
        for (wxTreeItemId g = tree->GetFirstChild(tree->GetRootItem(), cookie); g.IsOk();
             g = tree->GetNextChild(tree->GetRootItem(), cookie))
            for (wxTreeItemId item = tree->GetFirstChild(g, inner); item.IsOk(); item = tree->GetNextChild(g, inner))
                if (tree->GetItemText(item) == name)
                    return item;
        return {};
    }
    // Takes over the menu: it is deleted here once the ids are read. A separator is written as 0
    // so that its place in the menu can be checked too.
    static std::vector<int> menuIds(wxMenu* menu)
    {
        std::vector<int> ids;
        for (wxMenuItem* item : menu->GetMenuItems())
            ids.push_back(item->IsSeparator() ? 0 : item->GetId());
        delete menu;
        return ids;
    }
};

} // namespace

TEST_F(Orvel8Build, FirstStartWritesEveryBoardsDefaults)
{
    start();
    const std::string text = readText(settings);
    EXPECT_NE(text.find("Settings=Orvel8"), std::string::npos) << text;
    EXPECT_NE(text.find("SelectedPlatform=CAIRN"), std::string::npos);
    EXPECT_NE(text.find("gdbPort=1234"), std::string::npos);
    EXPECT_NE(text.find("WorkingDirectory=" + work.string()), std::string::npos);
    for (const char* board : {"CAIRN", "FELL", "TARN", "HOLM", "BRAE", "SKERRY"}) {
        // The section runs from its header to the next '[', or to the end of the text for the last
        // one, so the line count below covers one board and a key that is missing or doubled
        // changes it.
        const size_t at = text.find(std::string("[Configuration/Platform/") + board + "]");
        ASSERT_NE(at, std::string::npos) << board;
        const size_t end = text.find('[', at + 1);
        const std::string section = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // The header line and the fourteen keys.
        EXPECT_EQ(std::count(section.begin(), section.end(), '\n'), 15) << section;
    }
    EXPECT_NE(text.find("asOpt.gas_option_string=-march=armv6-m --gstabs"), std::string::npos);
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeCairn);
}

TEST_F(Orvel8Build, SettingsFileReadsBackAndRefusesWhatDoesNotFit)
{
    const std::string tooLong(300, 'x');
    // By characters this text would fit a field of 256 bytes, but its 256 bytes leave no room for
    // the closing null. Together with the 300-byte text it checks that the limit is taken in
    // bytes.
    std::string tooManyBytes; // 128 characters in 256 bytes
    for (int i = 0; i < 128; ++i)
        tooManyBytes += "\xc3\xa9";
    const std::string utf8 = "-d -I/home/j\xc3\xb6rg/inc";
    fs::create_directories(settings.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // when start() reads it.
    std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=holm\n"
                               "[Configuration/Platform/HOLM]\nopt_usegas=256\nasOpt.opt_print_warnings=2\n"
                               "asOpt.gas_option_string="
                            << tooLong << "\nasOpt.ld_option_string=" << tooManyBytes
                            << "\nasOpt.objdump_option_string=" << utf8 << "\n";
    start();
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeCairn); // the name compares with case
    vPlatform* holm = vpGetPlatformHandle(vpIndexHolm);
    EXPECT_EQ(holm->opt_usegas, 0);
    EXPECT_EQ(holm->asOpt.opt_print_warnings, 2);
    EXPECT_STREQ(holm->asOpt.gas_option_string, ""); // refused, the default stays
    EXPECT_NE(std::string(holm->asOpt.ld_option_string).find("holm-ram.x"), std::string::npos);
    EXPECT_EQ(std::string(holm->asOpt.objdump_option_string), utf8); // the file's bytes
    // Two messages, in the order of the keys in the file: the over-long strings are reported,
    // while the board name in the wrong case and the number 256 pass without one.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("gas_option_string"), wxString::npos);
    EXPECT_NE(messages[1].find("ld_option_string"), wxString::npos);

    // Everything written reads back the same.
    std::snprintf(holm->asOpt.ld_option_string, 256, "%s", "-T \"/x $HOME y/holm-ram.x\" --verbose");
    holm->asOpt.opt_generate_S3 = 1;
    vpSelectPlatformByType(vpTypeHolm);
    frame->m_gdbPort = 0;
    CoreToConfig();
    // The options are copied, then the record is emptied and another board selected, so whatever
    // ConfigToCore() brings back must come from what CoreToConfig() stored.
    const vpAssemblerOptions before = holm->asOpt;
    holm->asOpt = {};
    vpSelectPlatformByType(vpTypeCairn);
    ConfigToCore();
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeHolm);
    EXPECT_EQ(frame->m_gdbPort, 1234); // port 0 is stored as 1234
    const vpAssemblerOptions& after = holm->asOpt;
    EXPECT_EQ(std::make_tuple(before.opt_create_listfile, before.opt_print_warnings, before.opt_print_symbol_table,
                              before.opt_nocase_sensitive, before.opt_generate_S1, before.opt_generate_S2,
                              before.opt_generate_S3),
              std::make_tuple(after.opt_create_listfile, after.opt_print_warnings, after.opt_print_symbol_table,
                              after.opt_nocase_sensitive, after.opt_generate_S1, after.opt_generate_S2,
                              after.opt_generate_S3));
    EXPECT_STREQ(after.gas_option_string, before.gas_option_string);
    EXPECT_STREQ(after.ld_option_string, before.ld_option_string);
    EXPECT_STREQ(after.objcopy_option_string, before.objcopy_option_string);
    EXPECT_STREQ(after.objdump_option_string, before.objdump_option_string);
}

TEST_F(Orvel8Build, ALinkedSettingsFileIsWrittenThroughTheLink)
{
    // The settings live in a dotfiles folder and are reached through a link,
    // whose file need not exist yet (the first start writes it).
    struct Row {
        const char* name;
        const char* before; // the linked file's text; null: none yet
    } rows[] = {
        {"a link to the file", "[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\n"},
        {"a dangling link", nullptr},
    };
    const fs::path dotfiles = fs::path(home) / "dotfiles";
    const fs::path linked = dotfiles / "Orvel8.config";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::create_directories(dotfiles);
        fs::create_directories(settings.parent_path());
        if (row.before)
            std::ofstream(linked) << row.before;
        // A relative link is resolved from the folder that holds it: from .config/Vexa two steps
        // up lead to the home and from there into dotfiles. The target need not exist for the link
        // to be made.
        fs::create_symlink("../../dotfiles/Orvel8.config", settings);
        start();
        frame->m_gdbPort = 4321;
        frame->Destroy(); // the settings are written as the window goes
        pumpEvents(3);
        frame = nullptr;
        vpStopPlatform();
        // Replacing the settings by renaming a new file over the path would leave a plain file
        // here and the linked one unchanged; the link has to survive with its relative target, and
        // the text has to arrive behind it.
        ASSERT_TRUE(fs::is_symlink(settings));
        EXPECT_EQ(fs::read_symlink(settings), "../../dotfiles/Orvel8.config");
        const std::string text = readText(linked);
        EXPECT_NE(text.find("Settings=Orvel8\n"), std::string::npos) << text;
        EXPECT_NE(text.find("gdbPort=4321\n"), std::string::npos) << text;
        EXPECT_NE(text.find("WorkingDirectory=" + work.string() + "\n"), std::string::npos) << text;
        // A temporary file used for the save would show up in this folder if it were not cleared
        // away. The link is the one entry allowed.
        for (const auto& entry : fs::directory_iterator(settings.parent_path()))
            EXPECT_EQ(entry.path(), settings) << "left beside the link";
        fs::remove_all(dotfiles);
        fs::remove_all(settings.parent_path());
    }
}

TEST_F(Orvel8Build, SettingsThatCannotBeWrittenAreReported)
{
    // Settings the ordinary user may read but not write, in a folder they
    // may not write either: the settings dialog's OK says so in a message
    // box, the end of the program on the error stream (nobody is left to
    // answer a box, perhaps after a termination signal).
    start();
    ::chmod(home.c_str(), 0755);
    const std::string before = readText(settings);
    const wxString message = "The settings file " + settings.string() + " could not be saved: Permission denied";
    messages.clear();
    CapturedErrors captured; // the capture's file is root's: read back as root
    {
        // Root would get past the permission bits, so the rights are given up for this block. The
        // frame is destroyed inside it as well, because its closing save has to fail for the same
        // reason.
        ActingAsOrdinaryUser user;
        ASSERT_TRUE(user.ok());
        {
            OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
            dialog.Init();
            dialog.portNumberText->ChangeValue("4321");
            press(dialog.okButton);
        }
        EXPECT_EQ(frame->m_gdbPort, 4321);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], message);
        frame->Destroy();
        pumpEvents(3);
        frame = nullptr;
    }
    const std::string said = captured.take();
    const size_t at = said.find(message.utf8_string() + "\n");
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(message.utf8_string(), at + 1), std::string::npos) << "told more than once: " << said;
    // A failed save must leave the old content whole, not an emptied or half-written file.
    EXPECT_EQ(readText(settings), before);
}

TEST_F(Orvel8Build, SettingsDialogShowsTheBoardsOptions)
{
    start();
    // The dialog lives on the stack and is not shown; Init() fills its controls, and the buttons
    // then act on an object that stays valid until the end of the test, even after OK.
    OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
    dialog.Init();
    // Cairn offers only the GNU toolchain.
    EXPECT_EQ(dialog.targetCombo->GetCount(), 7u);
    // Row 0 stands for no board and six rows follow, so the vpIndex constants can be used directly
    // as rows of the list.
    EXPECT_EQ(dialog.targetCombo->GetString(0), "No target");
    EXPECT_TRUE(dialog.gnuCheck->GetValue());
    EXPECT_FALSE(dialog.gnuCheck->IsEnabled());
    // The GNU fields and the check boxes of a board's own assembler take turns: with gnuCheck set
    // the option texts show and the listing box hides. gnuFields[0] holds the assembler's options
    // and gnuFields[1] the linker's.
    EXPECT_TRUE(dialog.gnuFields[0]->IsShown());
    EXPECT_FALSE(dialog.listCheck->IsShown());
    EXPECT_EQ(dialog.gnuFields[0]->GetValue(), "-march=armv6-m --gstabs");
    EXPECT_EQ(dialog.gnuFields[2]->GetValue(), "-Osrec");
    EXPECT_EQ(dialog.gnuFields[3]->GetValue(), "-d -S");
    EXPECT_EQ(dialog.portNumberText->GetValue(), "1234");

    // Skerry starts on its own assembler; checking the box shows the GNU fields.
    chooseRow(dialog, vpIndexSkerry);
    // The platform changes as soon as the list closes, before OK or Apply; this is why Cancel has
    // something to undo.
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeSkerry);
    EXPECT_TRUE(dialog.gnuCheck->IsEnabled());
    EXPECT_FALSE(dialog.gnuCheck->GetValue());
    EXPECT_TRUE(dialog.listCheck->IsShown() && dialog.listCheck->GetValue());
    EXPECT_TRUE(dialog.symbolsCheck->GetValue());
    click(dialog.gnuCheck, true);
    EXPECT_TRUE(dialog.gnuFields[1]->IsShown());
    EXPECT_EQ(dialog.gnuFields[1]->GetValue(), "");

    // Unapplied edits give way to the record's values when the page shows again.
    dialog.gnuFields[0]->ChangeValue("-unapplied");
    dialog.targetNotebook->SetSelection(0);
    dialog.targetNotebook->SetSelection(1);
    pumpEvents(2);
    EXPECT_EQ(dialog.gnuFields[0]->GetValue(), "");

    // A row picked with the keyboard while the list is closed is only noted;
    // OK takes the row the chooser shows.
    dialog.targetCombo->SetSelection(vpIndexFell);
    wxCommandEvent select(wxEVT_COMBOBOX, dialog.targetCombo->GetId());
    select.SetInt(vpIndexFell);
    select.SetEventObject(dialog.targetCombo);
    dialog.targetCombo->GetEventHandler()->ProcessEvent(select);
    pumpEvents(2);
    EXPECT_EQ(dialog.selectedTarget, vpIndexFell);
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeSkerry);
    press(dialog.okButton);
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeFell);

    // "No target": nothing to edit.
    chooseRow(dialog, 0);
    // No board means a null platform handle, so the dialog has to hide or disable its fields
    // without a record to read from.
    EXPECT_EQ(vpGetCurrentPlatformHandle(), nullptr);
    EXPECT_FALSE(dialog.gnuCheck->IsShown());
    EXPECT_FALSE(dialog.gnuFields[0]->IsEnabled());
}

// The blocks depend on each other: the platform, its options and the port carry over from one
// dialog to the next. The first leaves Cairn selected, the second leaves Holm with its own
// assembler and port 4321, the third turns GNU on and sets port 12, and the fourth relies on Holm
// and its linker options. Moving or removing a block changes what the later ones start from.
TEST_F(Orvel8Build, SettingsDialogOkApplyCancelAndDefault)
{
    start();
    {
        // Cancel undoes the choice of board.
        OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dialog.Init();
        chooseRow(dialog, vpIndexHolm);
        EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeHolm);
        press(dialog.cancelButton);
        EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeCairn);
    }
    {
        // Apply keeps it, Cancel afterwards too; the settings file is not written.
        const std::string before = readText(settings);
        OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dialog.Init();
        chooseRow(dialog, vpIndexHolm);
        // GNU must be off here, because the listing box counts while the board's own assembler is
        // chosen; the next block checks the other side of that.
        click(dialog.gnuCheck, false);
        dialog.listCheck->SetValue(false);
        dialog.portNumberText->ChangeValue("4321");
        press(dialog.applyButton);
        // Apply moves the point that Cancel goes back to: the board chosen before it stays, and
        // there is nothing left to undo.
        press(dialog.cancelButton);
        EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeHolm);
        vPlatform* holm = vpGetCurrentPlatformHandle();
        EXPECT_EQ(holm->opt_usegas, 0);
        EXPECT_EQ(holm->asOpt.opt_create_listfile, 0);
        EXPECT_EQ(frame->m_gdbPort, 4321);
        EXPECT_EQ(readText(settings), before);
    }
    {
        // OK with the GNU toolchain stores the strings and keeps the flags;
        // blanks around the port do not count; the file is written.
        OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dialog.Init();
        EXPECT_FALSE(dialog.gnuCheck->GetValue());
        click(dialog.gnuCheck, true);
        // Set while the GNU toolchain is chosen, so OK must ignore it: the record keeps the 0 that
        // the block before stored with Apply.
        dialog.listCheck->SetValue(true);
        dialog.gnuFields[0]->ChangeValue("--gdwarf-2 -I \"my incl\"");
        dialog.portNumberText->ChangeValue(" 12 ");
        press(dialog.okButton);
        vPlatform* holm = vpGetCurrentPlatformHandle();
        EXPECT_EQ(holm->opt_usegas, 1);
        EXPECT_EQ(holm->asOpt.opt_create_listfile, 0);
        EXPECT_STREQ(holm->asOpt.gas_option_string, "--gdwarf-2 -I \"my incl\"");
        EXPECT_EQ(frame->m_gdbPort, 12);
        const std::string text = readText(settings);
        EXPECT_NE(text.find("gdbPort=12\n"), std::string::npos) << text;
        EXPECT_NE(text.find("SelectedPlatform=HOLM"), std::string::npos);
    }
    {
        // An option longer than its field is refused whole, with a message,
        // and the dialog stays open; multibyte text counts in bytes.
        OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dialog.Init();
        // 200 characters of two bytes make 400 bytes, which is over the field's size in bytes
        // though under 256 in characters.
        wxString wide;
        for (int i = 0; i < 200; ++i)
            wide += wxString::FromUTF8("\xc3\xa9");
        dialog.gnuFields[1]->ChangeValue(wide);
        // OnOK() is called directly with an event the test holds, so that GetSkipped() can be read
        // afterwards. A skipped event would go on to the default handling of OK, which closes the
        // dialog.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.okButton);
        messages.clear();
        dialog.OnOK(ok);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_FALSE(ok.GetSkipped());
        // Nothing of the refused text was copied: the linker field holds its earlier value, not
        // the first part of the new one.
        EXPECT_NE(std::string(vpGetCurrentPlatformHandle()->asOpt.ld_option_string).find("holm-ram.x"),
                  std::string::npos);
    }
    {
        // Default on Skerry resets the flags and keeps applied GNU strings.
        OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dialog.Init();
        chooseRow(dialog, vpIndexSkerry);
        click(dialog.gnuCheck, true);
        dialog.gnuFields[0]->ChangeValue("-m68000");
        press(dialog.applyButton);
        vPlatform* skerry = vpGetCurrentPlatformHandle();
        EXPECT_STREQ(skerry->asOpt.gas_option_string, "-m68000");
        press(dialog.defaultButton);
        EXPECT_EQ(skerry->opt_usegas, 0);
        EXPECT_STREQ(skerry->asOpt.gas_option_string, "-m68000");
        EXPECT_TRUE(dialog.listCheck->IsShown());
    }
}

// The ports of typed_ports.h, each typed with real keys.
TEST_F(Orvel8Build, SettingsDialogTakesATypedPort)
{
    start();
    for (const TypedPort& row : typedPorts()) {
        SCOPED_TRACE(std::to_string(row.stored) + " " + row.keys.back());
        frame->m_gdbPort = row.stored;
        OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dialog.Init();
        // Unlike press(), typed keys need a window that is on screen and can take the focus, so
        // this dialog is shown.
        dialog.Show();
        messages.clear();
        ASSERT_TRUE(pressKeysIn(dialog.portNumberText, row.keys));
        ASSERT_TRUE(pressKeysIn(dialog.okButton, {}));
        EXPECT_FALSE(dialog.IsShown());
        // taken is 0 for keys that name no port; the stored port is then expected to stay, both in
        // the frame and in the config, and the message to appear once.
        const uint16_t port = row.taken ? row.taken : row.stored;
        EXPECT_EQ(frame->m_gdbPort, port);
        EXPECT_EQ(wxConfigBase::Get()->Read("/Configuration/gdbPort", 0L), static_cast<long>(port));
        EXPECT_EQ(messages, row.taken ? std::vector<wxString>{} : std::vector<wxString>{"Invalid port number"});
    }
}

TEST_F(Orvel8Build, SettingsDialogKeepsAStoredFiveDigitPort)
{
    fs::create_directories(settings.parent_path());
    // The option text goes through the dialog's fields as well.
    const std::string option = "-I/home/j\xc3\xb6rg/inc";
    std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\ngdbPort=14470\n"
                               "[Configuration/Platform/HOLM]\nopt_usegas=1\nasOpt.gas_option_string="
                            << option << "\n";
    start();
    ASSERT_EQ(frame->m_gdbPort, 14470);
    {
        OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
        dialog.Init();
        EXPECT_EQ(dialog.portNumberText->GetValue(), "14470");
        EXPECT_EQ(dialog.gnuFields[0]->GetValue(), wxString::FromUTF8(option));
        dialog.portNumberText->ChangeValue("14470");
        press(dialog.okButton);
    }
    EXPECT_EQ(frame->m_gdbPort, 14470);
    EXPECT_NE(readText(settings).find("gdbPort=14470\n"), std::string::npos) << readText(settings);
    EXPECT_NE(readText(settings).find("asOpt.gas_option_string=" + option + "\n"), std::string::npos);
    EXPECT_TRUE(messages.empty());

    // A field that names no port keeps the port, and says so, by OK and Apply:
    // never the low 16 bits of a larger number, never a number cut short.
    for (const char* field : {"", "0", "port", "65536", "65537", "70000", "99999999999999999999", "-1", "1x", "12ab",
                              "+5", "0x10", "12 34"}) {
        SCOPED_TRACE(field);
        for (bool ok : {true, false}) {
            OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize, wxCAPTION);
            dialog.Init();
            dialog.portNumberText->ChangeValue(field);
            messages.clear();
            press(ok ? dialog.okButton : dialog.applyButton);
            // Cut to 16 bits, 65537 would become 1 and 70000 would become 4464, both of which look
            // like real ports; a reader that stops at the first odd character would take 12 from
            // "12ab". The twenty-digit number is too large for a 64-bit integer as well.
            EXPECT_EQ(frame->m_gdbPort, 14470);
            EXPECT_EQ(messages, std::vector<wxString>{"Invalid port number"});
        }
    }
    EXPECT_NE(readText(settings).find("gdbPort=14470\n"), std::string::npos);

    // A stored value that names no port reads as the default.
    for (const char* stored : {"0", "65536", "65537", "70000", "-1", "1x", "+5", "0x10", ""}) {
        SCOPED_TRACE(stored);
        // The port is put to a valid value each time, so the 1234 below must come from
        // ConfigToCore() and not from the round before.
        frame->m_gdbPort = 14470;
        wxConfigBase::Get()->Write("/Configuration/gdbPort", wxString(stored));
        ConfigToCore();
        EXPECT_EQ(frame->m_gdbPort, 1234);
    }
    wxConfigBase::Get()->Write("/Configuration/gdbPort", 0L);
    ConfigToCore();
    EXPECT_EQ(frame->m_gdbPort, 1234);
    wxConfigBase::Get()->Write("/Configuration/gdbPort", 65535L);
    ConfigToCore();
    EXPECT_EQ(frame->m_gdbPort, 65535);
}

TEST_F(Orvel8Build, BuildShowsMessagesAndJumpsToTheLine)
{
    start();
    vPlatform* holm = vpSelectPlatformByType(vpTypeHolm);
    holm->opt_usegas = 0;
    // The name carries blanks, a dollar sign and double quotes, which a shell would split or
    // expand if the path reached it unquoted.
    const fs::path source = work / "prog $HOME \"q\".s09";
    std::ofstream(source) << " ORG $1000\n LDA #1\n BOGUS\n";
    frame->m_outputBook->SetSelection(1); // the Console shows
    frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    const wxString output = frame->m_messages->GetValue();
    EXPECT_NE(output.find("(3)"), wxString::npos) << output;
    EXPECT_EQ(frame->m_outputBook->GetSelection(), 0); // a failure brings the Output page forward
    EXPECT_FALSE(fs::exists(work / "prog $HOME \"q\".s19"));

    // A double click on the error line opens the source and marks line 3.
    int row = -1;
    for (int i = 0; i < frame->m_messages->GetNumberOfLines(); ++i)
        if (frame->m_messages->GetLineText(i).Contains("(3)"))
            row = i;
    ASSERT_GE(row, 0);
    frame->m_messages->OnLeftDoubleClick(row);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0].utf8_string()), source);
    wxStyledTextCtrl* edit = frame->GetEditFromTab();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetCurrentLine(), 2);
    EXPECT_EQ(edit->MarkerNext(0, 1), 2);
    // The closing line names no place; a line naming a folder opens nothing.
    frame->m_messages->OnLeftDoubleClick(frame->m_messages->GetNumberOfLines() - 1);
    frame->m_messages->ChangeValue(wxString::FromUTF8(work.string()) + " (4) Error: x");
    frame->m_messages->OnLeftDoubleClick(0);
    EXPECT_EQ(opened.size(), 1u);
    // The mouse's double click reaches the same jump through the frame.
    frame->m_messages->ChangeValue(wxString::FromUTF8(source.string()) + " (2) Error: x");
    frame->m_messages->SetInsertionPoint(0);
    pumpEvents(3);
    wxMouseEvent doubleClick(wxEVT_LEFT_DCLICK);
    doubleClick.SetPosition(wxPoint(3, 3));
    doubleClick.SetEventObject(frame->m_messages);
    frame->m_messages->GetEventHandler()->ProcessEvent(doubleClick);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(frame->GetEditFromTab()->GetCurrentLine(), 1);

    // A good build leaves the Console showing and lists the new files.
    std::ofstream(source) << " ORG $1000\n LDA #1\n";
    frame->m_outputBook->SetSelection(1);
    frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    EXPECT_EQ(frame->m_outputBook->GetSelection(), 1);
    EXPECT_TRUE(frame->m_messages->GetValue().Contains("No errors.")) << frame->m_messages->GetValue();
    EXPECT_EQ(group(1), std::vector<std::string>{"prog $HOME \"q\".s19"});
    EXPECT_EQ(group(2), std::vector<std::string>{"prog $HOME \"q\".lst"});
}

TEST_F(Orvel8Build, AssembleCommandAsksForABoardAndAFile)
{
    start();
    vpSelectPlatform(0);
    wxCommandEvent command(wxEVT_MENU, ID_BUILD_ASSEMBLE);
    frame->GetEventHandler()->ProcessEvent(command);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains("(Build|Settings)"));

    vpSelectPlatformByType(vpTypeHolm)->opt_usegas = 0;
    wxString filter;
    // answer is empty at first, which the command takes as a cancelled choice. The hook below
    // captures it by reference, so the same hook later returns the real file.
    wxString answer;
    ideDialogs().chooseFile = [&](wxWindow*, const wxString& message, const wxString&, const wxString&,
                                  const wxString& f, bool save) {
        EXPECT_EQ(message, "Assemble file");
        EXPECT_FALSE(save);
        filter = f;
        return answer;
    };
    frame->GetEventHandler()->ProcessEvent(command);
    EXPECT_TRUE(filter.StartsWith("mc6809 assembler file (*.s09)"));
    EXPECT_EQ(frame->m_messages->GetValue(), ""); // cancelled: nothing built

    // The chosen file's folder becomes current and takes the outputs.
    const fs::path elsewhere = fs::path(home) / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "x.s09") << " ORG $1000\n";
    answer = wxString::FromUTF8((elsewhere / "x.s09").string());
    frame->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(fs::current_path(), elsewhere);
    EXPECT_TRUE(fs::exists(elsewhere / "x.s19"));

    // This is another gap than the missing target above: the frame has no board at all, and the
    // message names the Tools menu in place of the Build menu.
    frame->m_board = nullptr;
    frame->AssembleNamedFile("/w/x.s09");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].Contains("(Tools|Settings)"));
}

TEST_F(Orvel8Build, NavigatorListsGroupsAndOffersTheFileCommands)
{
    // The set tries the sorting rules: the extension is compared with case, so prog.S09 lands
    // among the other files, prog.s09~~~ is listed nowhere, and other.s09 stays out because it
    // lies in a subfolder.
    for (const char* name : {"prog.s09", "prog.s19", "prog.lst", "prog.s09~~~", "prog.S09", "notes.txt", "Makefile"})
        std::ofstream(work / name) << "x";
    fs::create_directories(work / "sub");
    std::ofstream(work / "sub" / "other.s09") << "x";
    start();
    vpSelectPlatformByType(vpTypeHolm);
    FileTreeCntrl* tree = frame->m_fileTree;
    tree->UpdateFileList();
    EXPECT_EQ(group(0), std::vector<std::string>{"prog.s09"});
    EXPECT_EQ(group(1), std::vector<std::string>{"prog.s19"});
    EXPECT_EQ(group(2), std::vector<std::string>{"prog.lst"});
    EXPECT_EQ(group(3), (std::vector<std::string>{"Makefile", "notes.txt", "prog.S09"}));

    // A closed group stays closed across a refresh.
    wxTreeItemIdValue cookie;
    wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    wxTreeItemId other = first;
    for (int i = 0; i < 3; ++i)
        other = tree->GetNextChild(tree->GetRootItem(), cookie);
    tree->Collapse(other);
    tree->UpdateFileList();
    // The items are fetched again because the refresh may have rebuilt the groups, which would
    // make the earlier ids stale.
    first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    other = first;
    for (int i = 0; i < 3; ++i)
        other = tree->GetNextChild(tree->GetRootItem(), cookie);
    EXPECT_FALSE(tree->IsExpanded(other));
    EXPECT_TRUE(tree->IsExpanded(first));

    // Menus follow the editor, the session and the terminal.
    std::vector<wxString> inEditor;
    frameLinkHooks().isEditorFile = [&](const wxString& path) {
        return std::find(inEditor.begin(), inEditor.end(), path) != inEditor.end();
    };
    EXPECT_EQ(menuIds(tree->ContextMenu(fileItem("prog.s19"))),
              (std::vector<int>{ID_FILES_OPEN, ID_FILES_DEBUG, 0, ID_FILES_REMOVE}));
    // Setting the console's connected flag is enough to add the load command after debug; it is
    // cleared again so that the later menus are those without a connection.
    frame->m_terminal->console->connected = 1;
    EXPECT_EQ(menuIds(tree->ContextMenu(fileItem("prog.s19"))),
              (std::vector<int>{ID_FILES_OPEN, ID_FILES_DEBUG, ID_FILES_LOADTARGET, 0, ID_FILES_REMOVE}));
    frame->m_terminal->console->connected = 0;
    const wxString source = wxString::FromUTF8((work / "prog.s09").string());
    inEditor.push_back(source);
    EXPECT_EQ(menuIds(tree->ContextMenu(fileItem("prog.s09"))), (std::vector<int>{ID_FILES_ASSEMBLE, 0, ID_FILES_REMOVE}));
    EXPECT_EQ(menuIds(tree->ContextMenu(tree->GetRootItem())), std::vector<int>{ID_FILES_REFRESH});
    // A group heading has no commands and yields null, so a caller must check before using the
    // menu.
    EXPECT_EQ(tree->ContextMenu(first), nullptr);

    // The commands hand the item's full path to the frame.
    std::vector<std::string> calls;
    FrameLinkHooks& hooks = frameLinkHooks();
    hooks.assembleNamedFile = [&](const wxString& p) { calls.push_back("assemble " + p.utf8_string()); };
    hooks.debug = [&](const wxString& p) { calls.push_back("debug " + p.utf8_string()); };
    hooks.removeNamedFile = [&](const wxString& p) { calls.push_back("remove " + p.utf8_string()); };
    hooks.openNamedFile = [&](const wxString& p) { calls.push_back("open " + p.utf8_string()); };
    tree->ActivateItem(fileItem("prog.s09")); // open in an editor: assembled
    tree->ActivateItem(fileItem("prog.s19"));
    // Activating notes.txt is expected to do nothing, so it leaves no entry between debug and open
    // in the list below.
    tree->ActivateItem(fileItem("notes.txt"));
    inEditor.clear();
    tree->ActivateItem(fileItem("prog.s09")); // not open: opened
    tree->ContextMenu(fileItem("prog.lst"));  // selects the item
    // The remove command carries no path of its own; it acts on the selected item, which is why
    // asking for the item's menu has to come first.
    wxCommandEvent remove(wxEVT_MENU, ID_FILES_REMOVE);
    tree->GetEventHandler()->ProcessEvent(remove);
    const std::string w = work.string() + "/";
    EXPECT_EQ(calls, (std::vector<std::string>{"assemble " + w + "prog.s09", "debug " + w + "prog.s19",
                                               "open " + w + "prog.s09", "remove " + w + "prog.lst"}));

    // Choosing a folder as the working directory lists its files at once.
    frame->m_dirTree->SetPath(wxString::FromUTF8((work / "sub").string()));
    EXPECT_EQ(menuIds(frame->m_dirTree->ContextMenu()), std::vector<int>{ID_DIR_SETWORKING});
    // The command takes the folder selected in the directory tree, makes it the current directory
    // of the process and refreshes the file list with no further call from the test.
    wxCommandEvent setWorking(wxEVT_MENU, ID_DIR_SETWORKING);
    frame->m_dirTree->GetEventHandler()->ProcessEvent(setWorking);
    EXPECT_EQ(fs::current_path(), work / "sub");
    EXPECT_EQ(group(0), std::vector<std::string>{"other.s09"});
    EXPECT_TRUE(group(3).empty());
}

TEST_F(Orvel8Build, SettingsCommandRefreshesTitleAndNavigator)
{
    start();
    // The dialog is answered without showing: the board chosen meanwhile
    // stands when the command ends.
    class Answer : public wxModalDialogHook {
    public:
        // A result other than wxID_NONE makes ShowModal() return it at once without opening the
        // dialog. Here OK comes back for any dialog, but the board is switched just for the
        // settings dialog.
        int Enter(wxDialog* dialog) override
        {
            if (auto* options = dynamic_cast<OptionsDialog*>(dialog)) {
                seen = true;
                vpSelectPlatformByType(vpTypeHolm);
                (void)options;
            }
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        bool seen = false;
    } answer;
    answer.Register();
    std::ofstream(work / "late.s09") << "x";
    wxCommandEvent command(wxEVT_MENU, ID_BUILD_SETTINGS);
    frame->GetEventHandler()->ProcessEvent(command);
    // The hook is a local object and has to be taken off the list before it goes out of scope.
    answer.Unregister();
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ(frame->GetTitle(), "Orvel8 [Holm/MC6809]");
    EXPECT_EQ(group(0), std::vector<std::string>{"late.s09"});
}

TEST_F(Orvel8Build, GnuBuildErrorLineJumpsToTheLine)
{
    if (findTool("arm-none-eabi-as").empty())
        GTEST_SKIP() << "arm-none-eabi toolchain missing";
    start();
    vpSelectPlatformByType(vpTypeCairn);
    // The apostrophe would end a single-quoted word in a shell, and "(x86)" resembles the "(n)"
    // line marks of the Holm messages, so the jump has to find the real ":4:" behind it.
    const fs::path source = work / "it's (x86) demo.asm";
    std::ofstream(source) << " .syntax unified\n .thumb\n\n bogus r0\n";
    frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    int row = -1;
    for (int i = 0; i < frame->m_messages->GetNumberOfLines(); ++i)
        if (frame->m_messages->GetLineText(i).Contains(":4: Error"))
            row = i;
    ASSERT_GE(row, 0) << frame->m_messages->GetValue();
    frame->m_messages->OnLeftDoubleClick(row);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0].utf8_string()), source);
    EXPECT_EQ(frame->GetEditFromTab()->GetCurrentLine(), 3);

    // Fixed, it ends with "No errors" and its files are listed.
    std::ofstream(source) << " .syntax unified\n .thumb\n .global _start\n_start: b _start\n";
    frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    EXPECT_EQ(frame->m_messages->GetValue(), "No errors");
    EXPECT_EQ(group(1), std::vector<std::string>{"it's (x86) demo.s19"});
    EXPECT_EQ(group(3), std::vector<std::string>{"it's (x86) demo.elf"});
}

// A tool whose messages end without a line break does not run its last line
// into the next message on the Output page.
TEST_F(Orvel8Build, UnfinishedToolLineEndsBeforeTheNextMessage)
{
    start();
    const fs::path tools = fs::path(home) / "tools";
    fs::create_directories(tools);
    // Writes a shell script under the tool's name and makes it executable. The stream is a
    // temporary, so the file is closed before its rights are set and before the build runs it.
    const auto fake = [&](const char* name, const char* body) {
        std::ofstream(tools / name) << "#!/bin/sh\n" << body;
        fs::permissions(tools / name, fs::perms::owner_all);
    };
    fake("arm-none-eabi-as", "printf 'as: note\\n' >&2\n");
    fake("arm-none-eabi-ld", "printf 'ld: first' >&2\n");
    fake("arm-none-eabi-objcopy", "printf 'objcopy: defaulting to 00004000' >&2\n");
    fake("arm-none-eabi-objdump", "printf 'listing'\n");
    // Points the build at the folder of scripts; it has to be set before the build, which could
    // otherwise pick up an installed toolchain.
    StartDirectory = tools.string();
    vpSelectPlatformByType(vpTypeCairn)->opt_usegas = 1;
    const fs::path source = work / "demo.asm";
    std::ofstream(source) << " nop\n";
    frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    // The unfinished lines of ld and objcopy gain a line break before what follows, while the line
    // from as keeps its single one. The listing that objdump prints goes to standard output and
    // does not appear here.
    EXPECT_EQ(frame->m_messages->GetValue().utf8_string(),
              "as: note\nld: first\nobjcopy: defaulting to 00004000\nNo errors");
}

TEST_F(Orvel8Build, BuildSavesOnlyChangedEditorsOfTheFile)
{
    start();
    frameLinkHooks().openNamedFile = nullptr; // the editor's own open
    vpSelectPlatformByType(vpTypeHolm)->opt_usegas = 0;
    const fs::path source = work / "edited.s09";
    const fs::path other = work / "other.s09";
    std::ofstream(source) << " ORG $1000\n BOGUS\n";
    std::ofstream(other) << " ORG $2000\n";
    // The order fixes the tabs: other gets the page just before source, which the step back by one
    // page below relies on, and source is the current editor after both.
    frame->OpenNamedFile(wxString::FromUTF8(other.string()));
    frame->OpenNamedFile(wxString::FromUTF8(source.string()));
    wxStyledTextCtrl* edit = frame->GetEditFromTab();
    ASSERT_NE(edit, nullptr);

    // The failed build marks the error line through the Output page.
    frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    int row = -1;
    for (int i = 0; i < frame->m_messages->GetNumberOfLines(); ++i)
        if (frame->m_messages->GetLineText(i).Contains("(2)"))
            row = i;
    ASSERT_GE(row, 0) << frame->m_messages->GetValue();
    frame->m_messages->OnLeftDoubleClick(row);
    EXPECT_EQ(frame->GetEditFromTab(), edit);
    EXPECT_EQ(edit->MarkerNext(0, 1), 1);

    // Mended in the editor, the build saves it first and clears the marker;
    // the other file's editor, changed too, is left alone.
    frame->m_editorBook->SetSelection(frame->m_editorBook->GetPageIndex(edit) - 1);
    wxStyledTextCtrl* otherEdit = frame->GetEditFromTab();
    otherEdit->AppendText(" NOP\n");
    edit->SetText(" ORG $1000\n LDA #1\n");
    const auto stamp = fs::last_write_time(other);
    frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    EXPECT_TRUE(frame->m_messages->GetValue().Contains("No errors.")) << frame->m_messages->GetValue();
    EXPECT_EQ(readText(source), " ORG $1000\n LDA #1\n");
    EXPECT_EQ(edit->MarkerNext(0, 1), -1);
    EXPECT_EQ(readText(other), " ORG $2000\n");
    EXPECT_EQ(fs::last_write_time(other), stamp);

    // An unchanged editor is not written again.
    const auto built = fs::last_write_time(source);
    // This build comes with nothing typed since the save, so an equal write time shows that the
    // source was left alone.
    frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    EXPECT_EQ(fs::last_write_time(source), built);
}

TEST_F(Orvel8Build, ASaveThatFailsStopsTheBuild)
{
    // A source in a shared read-only folder, edited and built by the
    // ordinary user: the build would assemble the older text.
    start();
    frameLinkHooks().openNamedFile = nullptr; // the editor's own open
    vpSelectPlatformByType(vpTypeHolm)->opt_usegas = 0;
    ::chmod(home.c_str(), 0755);
    const fs::path shared = work / "shared";
    fs::create_directories(shared);
    const fs::path source = shared / "prog.s09";
    std::ofstream(source) << " ORG $1000\n NOP\n";
    frame->OpenNamedFile(wxString::FromUTF8(source.string()));
    wxStyledTextCtrl* edit = frame->GetEditFromTab();
    ASSERT_NE(edit, nullptr);
    edit->AppendText(" LDA #1\n");
    ::chmod(source.c_str(), 0444);
    ::chmod(shared.c_str(), 0555);
    ::chmod(work.c_str(), 0777); // where the build's outputs would go
    // Known text on the page tells later whether the build started, as a build would have replaced
    // it.
    frame->m_messages->SetValue("earlier output\n");
    messages.clear();
    {
        // The file and its folder are both closed to writing at this point, so neither an
        // overwrite nor a new file renamed into place can succeed for this user.
        ActingAsOrdinaryUser user;
        ASSERT_TRUE(user.ok());
        frame->AssembleNamedFile(wxString::FromUTF8(source.string()));
    }
    ::chmod(shared.c_str(), 0755);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The file " + source.string() + " could not be saved: Permission denied");
    EXPECT_EQ(frame->m_messages->GetValue(), "earlier output\n") << "the build ran";
    EXPECT_FALSE(fs::exists(work / "prog.s19"));
    // The typed text stays in the editor, marked as unsaved, so a later save can still store it.
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(readText(source), " ORG $1000\n NOP\n");
}

TEST_F(Orvel8Build, BuildWritesNoOtherFilesEditor)
{
    // The file is double-clicked in the navigator while both files are open
    // and only the other one has unsaved text. Names that differ only in
    // letter case are two files.
    struct Row {
        int32_t type;
        const char* built;
        const char* builtText;
        const char* other;
        const char* otherText;
    } rows[] = {
        {vpTypeTarn, "a.s11", " nop\n* lower file\n", "A.s11", " nop\n* UPPER file\n"},
        {vpTypeTarn, "A.s11", " nop\n* UPPER file\n", "a.s11", " nop\n* lower file\n"},
        {vpTypeHolm, "prog.s09", " ORG $1000\n", "PROG.S09", " ORG $2000\n"},
    };
    start();
    frameLinkHooks().openNamedFile = nullptr; // the editor's own open
    int folder = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.built);
        // A folder per row keeps the two Tarn rows apart, which use the same pair of names the
        // other way round.
        const fs::path here = work / ("case" + std::to_string(folder++));
        fs::create_directories(here);
        fs::current_path(here);
        vpSelectPlatformByType(row.type)->opt_usegas = 0;
        std::ofstream(here / row.built) << row.builtText;
        std::ofstream(here / row.other) << row.otherText;
        frame->OpenNamedFile(wxString::FromUTF8((here / row.built).string()));
        frame->OpenNamedFile(wxString::FromUTF8((here / row.other).string()));
        // The other file was opened last, so its editor is the current one; a build that saved the
        // current page, or that matched names without regard to case, would write the wrong file.
        wxStyledTextCtrl* otherEdit = frame->GetEditFromTab();
        ASSERT_NE(otherEdit, nullptr);
        otherEdit->AppendText("* typed, not saved\n");
        frame->m_fileTree->UpdateFileList();
        const wxTreeItemId item = fileItem(row.built);
        ASSERT_TRUE(item.IsOk());
        frame->m_fileTree->ActivateItem(item);
        EXPECT_TRUE(frame->m_messages->GetValue().Contains("No errors")) << frame->m_messages->GetValue();
        EXPECT_EQ(readText(here / row.built), row.builtText);
        EXPECT_EQ(readText(here / row.other), row.otherText);
        EXPECT_TRUE(otherEdit->IsModified());
        // Closes the editors so that the next row starts without them. The answer No is set before
        // the event is sent, and makes the close drop the unsaved text instead of saving it or
        // stopping.
        wxCommandEvent closeAll(wxEVT_MENU, wxID_CLOSE_ALL);
        ideDialogs().askOrCancel = [](const wxString&, const wxString&) { return IdeDialogs::Reply::No; };
        frame->GetEventHandler()->ProcessEvent(closeAll);
    }
}
