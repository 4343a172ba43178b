// The editor and the file commands with real windows: new, open twice,
// save and backup, a failed save, close with and without saving or
// cancelled, exit over unsaved edits, remove, a Latin-1 file kept byte for
// byte, colours per board, the Tab key, Indent reduce, find and replace,
// printing to a file. The questions are answered through the dialog seam or,
// where the toolkit's own message box matters, by a key on it; keys and
// clicks go through the display server.
#include "edit.h"
#include "edit_print.h"
#include "find_replace.h"
#include "gui_test.h"
#include "ide_dialogs.h"
#include "ordinary_user.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "vplatform.h"
#include "file_text.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/generic/printps.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class EditorWindow : public testing::Test {
protected:
    std::string home;
    fs::path work;
    Orvel8Frame* frame = nullptr;
    std::deque<bool> answers;            // for the Yes/No questions, in order
    std::deque<IdeDialogs::Reply> replies; // for the Yes/No/Cancel questions, in order
    std::vector<wxString> questions, captions, errors;
    std::vector<Edit*> shownWhenAsked;   // the editor on view at each Yes/No/Cancel question
    std::deque<wxString> chosenFiles;    // for the file dialogs, in order

    void SetUp() override
    {
        home = useTemporaryHome();
        work = fs::path(home) / "work";
        fs::create_directories(work);
        // Searchable by the ordinary user some cases act as.
        ::chmod(home.c_str(), 0755);
        ::chmod(work.c_str(), 0755);
        fs::current_path(work);
        answerHere();
        start();
    }
    // The questions and file dialogs are answered by the test.
    void answerHere()
    {
        IdeDialogs& d = ideDialogs();
        d.ask = [this](const wxString& text, const wxString& caption) {
            questions.push_back(text);
            captions.push_back(caption);
            if (answers.empty())
                return false;
            const bool a = answers.front();
            answers.pop_front();
            return a;
        };
        d.askOrCancel = [this](const wxString& text, const wxString& caption) {
            questions.push_back(text);
            captions.push_back(caption);
            shownWhenAsked.push_back(current());
            if (replies.empty())
                return IdeDialogs::Reply::Cancel;
            const IdeDialogs::Reply r = replies.front();
            replies.pop_front();
            return r;
        };
        d.error = [this](const wxString& text, const wxString&) { errors.push_back(text); };
        d.chooseFile = [this](wxWindow*, const wxString&, const wxString&, const wxString&, const wxString&, bool) {
            if (chosenFiles.empty())
                return wxString();
            const wxString f = chosenFiles.front();
            chosenFiles.pop_front();
            return f;
        };
    }
    void start()
    {
        frame = orvel8StartUp(std::string(VEXA_BINARY_DIR) + "/bin/orvel8", wxArrayString());
        pumpEvents();
    }
    // After an exit: the window is gone; the next start begins afresh.
    void restart()
    {
        frame = nullptr;
        delete wxConfigBase::Set(nullptr);
        vpStopPlatform();
        start();
    }
    void TearDown() override
    {
        if (frame && GetFrame() == frame) {
            frame->Destroy();
            pumpEvents(3);
        }
        resetIdeDialogs();
        delete wxConfigBase::Set(nullptr);
        vpStopPlatform();
        vpSelectPlatform(0);
        fs::current_path(fs::temp_directory_path());
        ::chmod(work.c_str(), 0755);
        fs::remove_all(home);
    }
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    Edit* current() { return dynamic_cast<Edit*>(frame->GetEditFromTab()); }
    // A key pressed on the display while the pointer rests on the window,
    // which then has the keyboard.
    void press(wxWindow* window, int key, int modifiers = wxMOD_NONE)
    {
        frame->Raise();
        window->SetFocus();
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, 10)));
        pumpEvents(5);
        sim.Char(key, modifiers);
        pumpEvents(5);
    }
    int editorPages()
    {
        int n = 0;
        for (size_t i = 0; i < frame->m_editorBook->GetPageCount(); ++i)
            n += frame->EditAt(i) != nullptr;
        return n;
    }
    bool isOpen(Edit* edit) { return frame->m_editorBook->GetPageIndex(edit) != wxNOT_FOUND; }
    // A click on the display on the close button of the editor's tab.
    void clickCloseButton(Edit* edit)
    {
        wxAuiTabCtrl* tabs = nullptr;
        int index = -1;
        ASSERT_TRUE(frame->m_editorBook->FindTab(edit, &tabs, &index));
        const wxRect tab = tabs->GetPage(static_cast<size_t>(index)).rect;
        const int y = tab.y + tab.height / 2;
        wxAuiTabContainerButton* button = nullptr;
        int x = tab.GetLeft();
        while (x <= tab.GetRight() && !(tabs->ButtonHitTest(x, y, &button) && button->id == wxAUI_BUTTON_CLOSE))
            ++x;
        ASSERT_LE(x, tab.GetRight()) << "the tab shows no close button";
        frame->Raise();
        wxUIActionSimulator sim;
        sim.MouseMove(tabs->ClientToScreen(wxPoint(button->rect.x + button->rect.width / 2, y)));
        // Longer than the double-click time, so that a click on the same spot
        // just before does not make this one a double click.
        pumpEvents(60);
        sim.MouseClick();
        pumpEvents(5);
    }
};

// The toolkit's own message boxes, seen as they open: what they ask and
// with which buttons. While one is open, Escape is pressed on the display.
class EscapeTheMessageBox : public wxModalDialogHook {
public:
    std::vector<wxString> messages;
    std::vector<long> styles;

    EscapeTheMessageBox()
    {
        Register();
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (open)
                wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        timer.Start(200);
    }
    ~EscapeTheMessageBox() override
    {
        timer.Stop();
        Unregister();
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        open = true;
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            messages.push_back(box->GetMessage());
            styles.push_back(box->GetMessageDialogStyle());
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { open = false; }

private:
    bool open = false;
    wxTimer timer;
};

} // namespace

TEST_F(EditorWindow, OpenTwiceSelectsTheSamePageAndKeepsABackup)
{
    const fs::path file = work / "prog.s09";
    writeFile(file, " lda #1\n");
    frame->OpenNamedFile(file.string());
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->GetText(), " lda #1\n");
    EXPECT_TRUE(fs::exists(work / "prog.s09~~~"));
    frame->OpenNamedFile((work / "." / "prog.s09").string());
    EXPECT_EQ(editorPages(), 1);
    // Another letter case is another file on this system.
    writeFile(work / "PROG.s09", "x\n");
    frame->OpenNamedFile((work / "PROG.s09").string());
    EXPECT_EQ(editorPages(), 2);
    wxFileName name((work / "prog.s09").string());
    EXPECT_TRUE(frame->IsEditorFile(name));
    wxFileName other((work / "other.s09").string());
    EXPECT_FALSE(frame->IsEditorFile(other));
}

TEST_F(EditorWindow, DollarAndTildeInPathsAreNames)
{
    const fs::path dir = work / "$HOME" / "~x";
    fs::create_directories(dir);
    writeFile(dir / "p.s09", " nop\n");
    frame->OpenNamedFile((dir / "p.s09").string());
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->filename().GetFullPath(), wxString((dir / "p.s09").string()));
    current()->AppendText(" rts\n");
    menu(wxID_SAVE);
    EXPECT_EQ(readFile(dir / "p.s09"), " nop\n rts\n");
}

TEST_F(EditorWindow, UnreadableFileGetsNoEditor)
{
    frame->OpenNamedFile((work / "missing.s09").string());
    EXPECT_EQ(editorPages(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Contains("cannot be read"));
}

TEST_F(EditorWindow, SaveWritesFileAndBackupAndSaysSo)
{
    const fs::path file = work / "a.s09";
    writeFile(file, "one\n");
    frame->OpenNamedFile(file.string());
    current()->AppendText("two\n");
    EXPECT_TRUE(current()->Modified());
    menu(wxID_SAVE);
    EXPECT_EQ(readFile(file), "one\ntwo\n");
    EXPECT_EQ(readFile(work / "a.s09~~~"), "one\ntwo\n");
    EXPECT_FALSE(current()->Modified());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "File: a.s09 saved");
}

TEST_F(EditorWindow, FailedSaveIsReportedAndKeepsTheEdits)
{
    // A read-only file in a read-only folder, saved by the ordinary user
    // (root writes past both).
    const fs::path file = work / "ro.s09";
    writeFile(file, "old\n");
    frame->OpenNamedFile(file.string());
    current()->AppendText("new\n");
    ::chmod(work.c_str(), 0555);
    ::chmod(file.c_str(), 0444);
    ActingAsOrdinaryUser user;
    ASSERT_TRUE(user.ok());
    menu(wxID_SAVE);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "The file " + file.string() + " could not be saved: Permission denied");
    EXPECT_TRUE(current()->Modified());
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0), "File: ro.s09 saved");
    EXPECT_EQ(readFile(file), "old\n");
    // Closing with Yes cannot save either: the page stays.
    replies = {IdeDialogs::Reply::Yes};
    menu(wxID_CLOSE);
    EXPECT_EQ(editorPages(), 1);
}

TEST_F(EditorWindow, FailedSaveOnAFullPathIsReported)
{
    // A file whose directory went away cannot be written, even by root.
    const fs::path dir = work / "gone";
    fs::create_directories(dir);
    writeFile(dir / "b.s09", "old\n");
    frame->OpenNamedFile((dir / "b.s09").string());
    current()->AppendText("new\n");
    fs::remove_all(dir);
    menu(wxID_SAVE);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "The file " + (dir / "b.s09").string() + " could not be saved: No such file or directory");
    EXPECT_TRUE(current()->Modified());
    replies = {IdeDialogs::Reply::Yes};
    menu(wxID_CLOSE);
    EXPECT_EQ(editorPages(), 1) << "a page whose edits could not be saved stays open";
    replies = {IdeDialogs::Reply::No};
    menu(wxID_CLOSE);
    EXPECT_EQ(editorPages(), 0);
}

TEST_F(EditorWindow, SaveWritesTheFileTheNameReachesAndNoOther)
{
    // Each case in a folder of its own. The editor holds "old\n" with
    // "new\n" typed after it; a link leads into "dotfiles".
    struct Row {
        const char* name;
        std::function<void(const fs::path& dir)> prepare;
        const char* opened;                 // the name opened in the editor
        const char* savedAs;                // Save as this name; null: Save
        std::vector<const char*> newText;   // names that hold the new text afterwards
        const char* link;                   // a name that must stay the same symbolic link
        std::pair<const char*, const char*> untouched; // a name and the text it keeps
        bool ordinaryUser;                  // the save runs as the ordinary user
        bool rootOnly;                      // root saves another user's file
    };
    const Row rows[] = {
        {"a private file keeps its mode",
         [](const fs::path& dir) {
             writeFile(dir / "prog.s09", "old\n");
             ::chmod((dir / "prog.s09").c_str(), 0600);
         },
         "prog.s09", nullptr, {"prog.s09"}, nullptr, {}, false, false},
        {"a link is written through",
         [](const fs::path& dir) {
             fs::create_directory(dir / "dotfiles");
             writeFile(dir / "dotfiles" / "prog.s09", "old\n");
             fs::create_symlink("dotfiles/prog.s09", dir / "prog.s09");
         },
         "prog.s09", nullptr, {"dotfiles/prog.s09"}, "prog.s09", {}, false, false},
        {"a file named like a temporary is someone's file",
         [](const fs::path& dir) {
             writeFile(dir / "prog.s09", "old\n");
             writeFile(dir / "prog.s09.saving", "mine\n");
         },
         "prog.s09", nullptr, {"prog.s09"}, nullptr, {"prog.s09.saving", "mine\n"}, false, false},
        {"a second hard link sees the new text",
         [](const fs::path& dir) {
             writeFile(dir / "prog.s09", "old\n");
             fs::create_hard_link(dir / "prog.s09", dir / "other.s09");
         },
         "prog.s09", nullptr, {"prog.s09", "other.s09"}, nullptr, {}, false, false},
        {"root saving the ordinary user's file keeps its owner",
         [](const fs::path& dir) {
             writeFile(dir / "prog.s09", "old\n");
             ::chmod((dir / "prog.s09").c_str(), 0640);
             giveToOrdinaryUser((dir / "prog.s09").string());
         },
         "prog.s09", nullptr, {"prog.s09"}, nullptr, {}, false, true},
        {"a writable file in a folder the user may not write",
         [](const fs::path& dir) {
             writeFile(dir / "prog.s09", "old\n");
             giveToOrdinaryUser((dir / "prog.s09").string());
             ::chmod(dir.c_str(), 0555);
         },
         "prog.s09", nullptr, {"prog.s09"}, nullptr, {}, true, false},
        {"save as onto a dangling link makes the file it names",
         [](const fs::path& dir) {
             writeFile(dir / "prog.s09", "old\n");
             fs::create_directory(dir / "dotfiles");
             fs::create_symlink("dotfiles/new.s09", dir / "new.s09");
         },
         "prog.s09", "new.s09", {"dotfiles/new.s09"}, "new.s09", {"prog.s09", "old\n"}, false, false},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.rootOnly && ::geteuid() != 0)
            continue;
        const fs::path dir = work / ("case" + std::to_string(number++));
        fs::create_directory(dir);
        ::chmod(dir.c_str(), 0755);
        row.prepare(dir);
        const fs::path opened = dir / row.opened;
        frame->OpenNamedFile(opened.string());
        ASSERT_NE(current(), nullptr);
        ASSERT_EQ(current()->filename().GetFullPath(), wxString(opened.string()));
        current()->AppendText("new\n");
        const fs::path saved = row.savedAs ? dir / row.savedAs : opened;
        const std::string linkText = row.link ? fs::read_symlink(dir / row.link).string() : std::string();
        struct stat before {};
        ::stat(saved.c_str(), &before);
        errors.clear();
        {
            std::optional<ActingAsOrdinaryUser> user;
            if (row.ordinaryUser) {
                user.emplace();
                ASSERT_TRUE(user->ok());
            }
            if (row.savedAs) {
                chosenFiles = {wxString(saved.string())};
                menu(wxID_SAVEAS);
            } else {
                menu(wxID_SAVE);
            }
        }
        ::chmod(dir.c_str(), 0755);
        EXPECT_TRUE(errors.empty()) << errors[0];
        EXPECT_FALSE(current()->Modified());
        if (!row.savedAs) {
            EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "File: " + std::string(row.opened) + " saved");
        }
        for (const char* name : row.newText)
            EXPECT_EQ(readFile(dir / name), "old\nnew\n") << name;
        if (row.link) {
            EXPECT_TRUE(fs::is_symlink(dir / row.link)) << row.link;
            if (fs::is_symlink(dir / row.link)) {
                EXPECT_EQ(fs::read_symlink(dir / row.link).string(), linkText);
            }
        }
        if (row.untouched.first) {
            EXPECT_EQ(readFile(dir / row.untouched.first), row.untouched.second) << row.untouched.first;
        }
        if (!row.savedAs) {
            struct stat after {};
            ::stat(saved.c_str(), &after);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
        }
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
}

TEST_F(EditorWindow, CloseWithAndWithoutSaving)
{
    const fs::path file = work / "c.s09";
    writeFile(file, "old\n");
    frame->OpenNamedFile(file.string());
    current()->AppendText("edit\n");
    replies = {IdeDialogs::Reply::No};
    menu(wxID_CLOSE);
    EXPECT_EQ(editorPages(), 0);
    EXPECT_EQ(readFile(file), "old\n");
    EXPECT_FALSE(fs::exists(work / "c.s09~~~"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "File is not saved, save before closing?");

    frame->OpenNamedFile(file.string());
    current()->AppendText("kept\n");
    replies = {IdeDialogs::Reply::Yes};
    menu(wxID_CLOSE_ALL);
    EXPECT_EQ(readFile(file), "old\nkept\n");
    EXPECT_NE(frame->m_startPage, nullptr) << "Close All leaves the start page";
}

// Ending the program, by the Exit command or the title bar's close, asks the
// Close question of the modified editor first: Yes saves, No drops the edits,
// Cancel keeps the program and its edits, debug session included.
TEST_F(EditorWindow, ExitAsksBeforeUnsavedEditsAreLost)
{
    using Reply = IdeDialogs::Reply;
    const struct {
        const char* what;
        bool titleBar;
        Reply reply;
        const char* file;
        bool ends;
    } cases[] = {
        {"Exit, Yes", false, Reply::Yes, "old\nnew\n", true},
        {"Exit, No", false, Reply::No, "old\n", true},
        {"Exit, Cancel", false, Reply::Cancel, "old\n", false},
        {"title bar, Yes", true, Reply::Yes, "old\nnew\n", true},
        {"title bar, No", true, Reply::No, "old\n", true},
        {"title bar, Cancel", true, Reply::Cancel, "old\n", false},
    };
    const fs::path file = work / "x.s09";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!frame)
            restart();
        writeFile(file, "old\n");
        writeFile(work / "same.s09", "same\n");
        frame->OpenNamedFile((work / "same.s09").string()); // unchanged: no question
        frame->OpenNamedFile(file.string());
        Edit* edit = current();
        edit->AppendText("new\n");
        frame->m_editorBook->SetSelection(0);
        frame->m_debugging = 1;
        questions.clear();
        captions.clear();
        replies = {c.reply};
        if (c.titleBar)
            frame->Close(false);
        else
            menu(wxID_EXIT);
        pumpEvents(5);
        EXPECT_EQ(questions, std::vector<wxString>{"File is not saved, save before closing?"});
        EXPECT_EQ(captions, std::vector<wxString>{"Close"});
        EXPECT_EQ(readFile(file), c.file);
        if (c.ends) {
            EXPECT_EQ(GetFrame(), nullptr);
            frame = nullptr;
            continue;
        }
        ASSERT_EQ(GetFrame(), frame);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(current(), edit) << "the page asked about is shown";
        EXPECT_TRUE(edit->Modified());
        EXPECT_EQ(edit->GetText(), "old\nnew\n");
        EXPECT_EQ(frame->m_debugging, 1);
        frame->m_debugging = 0;
        replies = {Reply::No};
        menu(wxID_CLOSE_ALL);
    }

    // A save that fails on Yes is reported and the program stays; with no
    // modified editor left, Exit asks nothing.
    if (!frame)
        restart();
    const fs::path gone = work / "gone";
    fs::create_directories(gone);
    writeFile(gone / "g.s09", "old\n");
    frame->OpenNamedFile((gone / "g.s09").string());
    current()->AppendText("new\n");
    fs::remove_all(gone);
    questions.clear();
    errors.clear();
    replies = {Reply::Yes};
    menu(wxID_EXIT);
    pumpEvents(5);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(errors.size(), 1u);
    ASSERT_EQ(GetFrame(), frame);
    EXPECT_TRUE(current()->Modified());
    replies = {Reply::No};
    menu(wxID_CLOSE);
    frame->OpenNamedFile(file.string());
    questions.clear();
    menu(wxID_EXIT);
    pumpEvents(5);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(GetFrame(), nullptr);

    // A termination signal ends the program as it did: no one may be there
    // to answer, so nothing is asked.
    restart();
    frame->OpenNamedFile(file.string());
    current()->AppendText("lost\n");
    frame->DoExit(); // what the signal handler calls
    pumpEvents(5);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(GetFrame(), nullptr);
    frame = nullptr;
    EXPECT_EQ(readFile(file), "old\n");
}

// Ctrl+Q, pressed on the display, reaches Exit through the toolkit and asks
// the same question.
TEST_F(EditorWindow, CtrlQAsksBeforeUnsavedEditsAreLost)
{
    const fs::path file = work / "q.s09";
    writeFile(file, "old\n");
    frame->OpenNamedFile(file.string());
    Edit* edit = current();
    edit->AppendText("new\n");
    replies = {IdeDialogs::Reply::Cancel};
    press(edit, 'Q', wxMOD_CONTROL);
    ASSERT_EQ(questions, std::vector<wxString>{"File is not saved, save before closing?"});
    ASSERT_EQ(GetFrame(), frame);
    EXPECT_EQ(edit->GetText(), "old\nnew\n");
    replies = {IdeDialogs::Reply::Yes};
    press(edit, 'Q', wxMOD_CONTROL);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(GetFrame(), nullptr);
    frame = nullptr;
    EXPECT_EQ(readFile(file), "old\nnew\n");
}

// Closing one modified editor, by Ctrl+W or its tab's close button (both
// through the display) or File > Close, asks the question of Exit: Yes saves
// and closes, No closes without saving, Cancel keeps the editor with its
// edits and backup. Escape in the toolkit's own message box is Cancel.
TEST_F(EditorWindow, ClosingAModifiedEditorCanBeCancelled)
{
    enum class How { CtrlW, CloseButton, Menu };
    enum class Answer { Yes, No, Cancel, EscapeInTheRealBox };
    const struct {
        const char* what;
        How how;
        Answer answer;
    } cases[] = {
        {"Ctrl+W, Yes", How::CtrlW, Answer::Yes},
        {"Ctrl+W, No", How::CtrlW, Answer::No},
        {"Ctrl+W, Cancel", How::CtrlW, Answer::Cancel},
        {"Ctrl+W, Escape", How::CtrlW, Answer::EscapeInTheRealBox},
        {"close button, Yes", How::CloseButton, Answer::Yes},
        {"close button, No", How::CloseButton, Answer::No},
        {"close button, Cancel", How::CloseButton, Answer::Cancel},
        {"close button, Escape", How::CloseButton, Answer::EscapeInTheRealBox},
        {"File > Close, Cancel", How::Menu, Answer::Cancel},
    };
    const fs::path file = work / "k.s09";
    const fs::path backup = work / "k.s09~~~";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, "old\n");
        frame->OpenNamedFile(file.string());
        Edit* edit = current();
        ASSERT_NE(edit, nullptr);
        edit->AppendText("new\n");
        questions.clear();
        captions.clear();
        using Reply = IdeDialogs::Reply;
        replies.clear();
        if (c.answer == Answer::EscapeInTheRealBox)
            resetIdeDialogs(); // the toolkit's own message box
        else
            replies = {c.answer == Answer::Yes ? Reply::Yes : c.answer == Answer::No ? Reply::No : Reply::Cancel};
        {
            EscapeTheMessageBox box;
            switch (c.how) {
            case How::CtrlW:
                press(edit, 'W', wxMOD_CONTROL);
                break;
            case How::CloseButton:
                clickCloseButton(edit);
                break;
            case How::Menu:
                menu(wxID_CLOSE);
                break;
            }
            pumpEvents(5);
            if (c.answer == Answer::EscapeInTheRealBox) {
                EXPECT_EQ(box.messages, std::vector<wxString>{"File is not saved, save before closing?"});
                ASSERT_EQ(box.styles.size(), 1u);
                EXPECT_EQ(box.styles[0] & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL) << "Yes, No and Cancel";
            } else {
                EXPECT_TRUE(box.messages.empty());
                EXPECT_EQ(questions, std::vector<wxString>{"File is not saved, save before closing?"});
                EXPECT_EQ(captions, std::vector<wxString>{"Close"});
            }
        }
        answerHere();
        if (c.answer == Answer::Yes || c.answer == Answer::No) {
            EXPECT_FALSE(isOpen(edit));
            EXPECT_EQ(readFile(file), c.answer == Answer::Yes ? "old\nnew\n" : "old\n");
            EXPECT_FALSE(fs::exists(backup));
            continue;
        }
        ASSERT_TRUE(isOpen(edit)) << "the editor stays";
        EXPECT_EQ(current(), edit);
        EXPECT_EQ(edit->GetText(), "old\nnew\n");
        EXPECT_TRUE(edit->Modified());
        EXPECT_EQ(readFile(file), "old\n");
        EXPECT_TRUE(fs::exists(backup));
        replies = {Reply::No};
        menu(wxID_CLOSE);
        ASSERT_FALSE(isOpen(edit));
    }
}

// Close All asks about each modified editor on view, from the last page to
// the first; a Cancel stops it there, keeping that editor and the ones not
// yet asked, while those already answered are closed.
TEST_F(EditorWindow, CloseAllStopsAtACancel)
{
    using Reply = IdeDialogs::Reply;
    std::vector<Edit*> edits;
    for (const char* name : {"a.s09", "b.s09", "c.s09", "d.s09", "e.s09"}) {
        writeFile(work / name, std::string(name) + "\n");
        frame->OpenNamedFile((work / name).string());
        edits.push_back(current());
    }
    for (Edit* edit : {edits[0], edits[1], edits[3]})
        edit->AppendText("more\n");
    frame->m_editorBook->SetSelection(frame->m_editorBook->GetPageIndex(edits[0]));
    replies = {Reply::No, Reply::Cancel};
    menu(wxID_CLOSE_ALL);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(shownWhenAsked, (std::vector<Edit*>{edits[3], edits[1]})) << "each question shows its editor";
    EXPECT_FALSE(isOpen(edits[4])) << "not modified: closed without a question";
    EXPECT_FALSE(isOpen(edits[3])) << "answered No";
    EXPECT_FALSE(isOpen(edits[2])) << "not modified";
    ASSERT_TRUE(isOpen(edits[1])) << "cancelled";
    ASSERT_TRUE(isOpen(edits[0])) << "not yet asked";
    EXPECT_EQ(current(), edits[1]);
    EXPECT_EQ(edits[1]->GetText(), "b.s09\nmore\n");
    EXPECT_TRUE(edits[1]->Modified());
    EXPECT_TRUE(edits[0]->Modified());
    EXPECT_EQ(readFile(work / "d.s09"), "d.s09\n");
    EXPECT_FALSE(fs::exists(work / "d.s09~~~"));
    EXPECT_TRUE(fs::exists(work / "b.s09~~~"));
    EXPECT_TRUE(fs::exists(work / "a.s09~~~"));

    replies = {Reply::Yes, Reply::No};
    menu(wxID_CLOSE_ALL);
    EXPECT_EQ(editorPages(), 0);
    EXPECT_EQ(readFile(work / "b.s09"), "b.s09\nmore\n");
    EXPECT_EQ(readFile(work / "a.s09"), "a.s09\n");
}

TEST_F(EditorWindow, NewSaveAsAndRemove)
{
    chosenFiles = {wxString((work / "new.s09").string())};
    menu(wxID_NEW);
    ASSERT_NE(current(), nullptr);
    EXPECT_TRUE(fs::exists(work / "new.s09"));
    // New on an existing name opens nothing.
    chosenFiles = {wxString((work / "new.s09").string())};
    menu(wxID_NEW);
    EXPECT_EQ(editorPages(), 1);

    current()->AppendText("text\n");
    chosenFiles = {wxString((work / "copy.s09").string())};
    answers = {false};
    menu(wxID_SAVEAS);
    EXPECT_EQ(readFile(work / "copy.s09"), "text\n");
    EXPECT_EQ(readFile(work / "new.s09"), "");
    EXPECT_EQ(frame->m_editorBook->GetPageText(frame->m_editorBook->GetSelection()), "copy.s09");
    EXPECT_FALSE(fs::exists(work / "new.s09~~~"));
    EXPECT_TRUE(fs::exists(work / "copy.s09~~~"));

    current()->AppendText("unsaved\n");
    answers = {true};
    frame->RemoveNamedFile((work / "copy.s09").string());
    EXPECT_EQ(editorPages(), 0);
    EXPECT_FALSE(fs::exists(work / "copy.s09"));
    EXPECT_FALSE(fs::exists(work / "copy.s09~~~"));
}

TEST_F(EditorWindow, Latin1SourceRoundTripsByteForByte)
{
    const std::string bytes = "* r\xE4knare f\xF6r labb\n lda #'\xE5'\n";
    const fs::path file = work / "old.s09";
    writeFile(file, bytes);
    frame->OpenNamedFile(file.string());
    ASSERT_NE(current(), nullptr);
    EXPECT_TRUE(current()->latin1());
    EXPECT_EQ(current()->GetLineText(0), wxString::FromUTF8("* r\xC3\xA4knare f\xC3\xB6r labb"));
    menu(wxID_SAVE);
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(readFile(work / "old.s09~~~"), bytes);
}

TEST_F(EditorWindow, ColoursOnlyForTheSelectedBoardsSources)
{
    ASSERT_NE(vpSelectPlatformByName("HOLM"), nullptr);
    writeFile(work / "p.S09", " lda #1 ; c\n");
    writeFile(work / "p.s12", " lda #1 ; c\n");
    frame->OpenNamedFile((work / "p.S09").string());
    Edit* holm = current();
    holm->StyleUpTo(holm->GetLength());
    EXPECT_EQ(holm->GetStyleAt(1), 6);
    EXPECT_EQ(holm->StyleGetForeground(6), wxColour(0, 0, 192));
    EXPECT_EQ(holm->StyleGetForeground(1), wxColour(128, 128, 128));
    frame->OpenNamedFile((work / "p.s12").string());
    Edit* fell = current();
    EXPECT_EQ(fell->StyleGetForeground(6), wxColour(0, 0, 0));
}

TEST_F(EditorWindow, EditCommands)
{
    writeFile(work / "e.s09", "aa\nbb\ncc");
    frame->OpenNamedFile((work / "e.s09").string());
    Edit* e = current();
    e->GotoPos(e->GetLength());
    menu(ID_SELECT_LINE);
    EXPECT_EQ(e->GetSelectedText(), "cc");
    e->GotoPos(0);
    menu(ID_SELECT_LINE);
    EXPECT_EQ(e->GetSelectedText(), "aa\n");
    e->SetReadOnly(true);
    menu(wxID_CUT);
    menu(wxID_CLEAR);
    EXPECT_EQ(e->GetText(), "aa\nbb\ncc");
    e->SetReadOnly(false);
    for (int id : {int(ID_FIND_NEXT), int(ID_REPLACE), int(ID_REPLACE_NEXT), int(ID_GOTO_LINE)})
        menu(id);
    EXPECT_EQ(e->GetText(), "aa\nbb\ncc");
    menu(wxID_SELECTALL);
    EXPECT_EQ(e->GetSelectedText(), "aa\nbb\ncc");
}

// Tab, pressed on the display, does what Edit > Indent increase does: the
// toolkit binds no menu accelerator for a bare Tab, so the editor takes it.
TEST_F(EditorWindow, TabKeyIndentsLikeTheMenuCommand)
{
    const struct {
        const char* what;
        int from, to; // the selection before the key
    } cases[] = {
        {"caret at a line's start", 5, 5},
        {"caret inside a line", 7, 7},
        {"lines selected", 1, 12},
    };
    writeFile(work / "byMenu.s09", "loop\n lda #1\n bne loop\n");
    writeFile(work / "byKey.s09", "loop\n lda #1\n bne loop\n");
    frame->OpenNamedFile((work / "byMenu.s09").string());
    Edit* byMenu = current();
    frame->OpenNamedFile((work / "byKey.s09").string());
    Edit* byKey = current();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        byKey->SetText("loop\n lda #1\n bne loop\n");
        byKey->SetSelection(c.from, c.to);
        press(byKey, WXK_TAB);
        frame->m_editorBook->SetSelection(frame->m_editorBook->GetPageIndex(byMenu));
        byMenu->SetText("loop\n lda #1\n bne loop\n");
        byMenu->SetSelection(c.from, c.to);
        menu(ID_INDENT_INCREASE);
        frame->m_editorBook->SetSelection(frame->m_editorBook->GetPageIndex(byKey));
        EXPECT_NE(byMenu->GetText(), "loop\n lda #1\n bne loop\n");
        EXPECT_EQ(byKey->GetText(), byMenu->GetText());
        EXPECT_EQ(byKey->GetSelectionStart(), byMenu->GetSelectionStart());
        EXPECT_EQ(byKey->GetSelectionEnd(), byMenu->GetSelectionEnd());
    }
}

// Edit > Indent reduce without a selection is the editor's Backspace (which
// takes a level in the indentation); with a selection it takes one level from
// each selected line as Shift+Tab does, and deletes nothing. Keys are pressed
// on the display.
TEST_F(EditorWindow, IndentReduceKeepsASelectedText)
{
    const std::string text = "\tloop\n\t\tlda #1\n\tbne loop\n";
    const struct {
        const char* what;
        int from, to;   // the selection before the command; -1: Ctrl+A
        int key;        // the key that does the same
        const char* after; // the text after the command
    } cases[] = {
        {"caret in a line's indentation", 8, 8, WXK_BACK, "\tloop\n\tlda #1\n\tbne loop\n"},
        {"caret inside a line", 4, 4, WXK_BACK, "\tlop\n\t\tlda #1\n\tbne loop\n"},
        {"everything (Ctrl+A)", -1, -1, WXK_TAB, "loop\n\tlda #1\nbne loop\n"},
        {"two lines partly", 3, 9, WXK_TAB, "loop\n\tlda #1\n\tbne loop\n"},
        {"a word in an indented line", 9, 12, WXK_TAB, text.c_str()},
    };
    writeFile(work / "byMenu.s09", text);
    writeFile(work / "byKey.s09", text);
    frame->OpenNamedFile((work / "byMenu.s09").string());
    Edit* byMenu = current();
    frame->OpenNamedFile((work / "byKey.s09").string());
    Edit* byKey = current();
    auto select = [&](Edit* edit, int from, int to) {
        edit->SetText(text);
        if (from < 0)
            press(edit, 'A', wxMOD_CONTROL);
        else
            edit->SetSelection(from, to);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->m_editorBook->SetSelection(frame->m_editorBook->GetPageIndex(byMenu));
        select(byMenu, c.from, c.to);
        ASSERT_EQ(byMenu->GetSelectionEmpty(), c.key == WXK_BACK);
        menu(ID_INDENT_REDUCE);
        EXPECT_EQ(byMenu->GetText(), c.after);
        frame->m_editorBook->SetSelection(frame->m_editorBook->GetPageIndex(byKey));
        select(byKey, c.from, c.to);
        press(byKey, c.key, c.key == WXK_TAB ? wxMOD_SHIFT : wxMOD_NONE);
        EXPECT_EQ(byKey->GetText(), byMenu->GetText());
        EXPECT_EQ(byKey->GetSelectionStart(), byMenu->GetSelectionStart());
        EXPECT_EQ(byKey->GetSelectionEnd(), byMenu->GetSelectionEnd());
    }
}

TEST_F(EditorWindow, FindAndReplace)
{
    writeFile(work / "f.s09", "lda x\nsta x\nlda y\n");
    frame->OpenNamedFile((work / "f.s09").string());
    Edit* e = current();
    e->SetSelection(0, 0);
    findReplace dialog(e, wxID_ANY, "Find/Replace", wxDefaultPosition, wxSize(500, 165), wxCAPTION);
    EXPECT_FALSE(dialog.replaceButton->IsEnabled());
    dialog.findBox->SetValue("lda");
    wxCommandEvent none;
    dialog.OnFindNextButton(none);
    EXPECT_EQ(e->GetSelectionStart(), 0);
    EXPECT_EQ(e->GetSelectedText(), "lda");
    dialog.OnFindNextButton(none);
    EXPECT_EQ(e->GetSelectionStart(), 12);
    dialog.OnFindNextButton(none);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Passed end of document");
    EXPECT_EQ(e->GetCurrentPos(), 0);
    EXPECT_EQ(findchoices.size(), 1u);

    dialog.replaceWith->SetValue(true);
    dialog.OnReplaceRadio(none);
    EXPECT_TRUE(dialog.replaceButton->IsEnabled());
    dialog.OnFindNextButton(none);       // selects the first lda
    dialog.replaceBox->SetValue("ldb");
    dialog.OnFindReplaceButton(none);    // replaces it and finds the next lda
    EXPECT_EQ(e->GetLineText(0), "ldb x");
    EXPECT_EQ(e->GetSelectedText(), "lda");
    dialog.OnFindReplaceAllButton(none); // does nothing
    EXPECT_EQ(e->GetLineText(2), "lda y");

    // Whole word and match case give the component's flags 6.
    dialog.matchCase->SetValue(true);
    dialog.matchWholeWord->SetValue(true);
    dialog.findText(e);
    EXPECT_EQ(e->GetSearchFlags(), 6);
    for (int i = 0; i < 25; ++i)
        addToHistory(findchoices, wxString::Format("t%d", i));
    EXPECT_EQ(findchoices.size(), 20u);
}

TEST_F(EditorWindow, PrintsToAFileWithoutAnyDialog)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += " lda #" + std::to_string(i) + " ; line\n";
    writeFile(work / "long.s09", text);
    frame->OpenNamedFile((work / "long.s09").string());
    // The toolkit's own PostScript printer, to a file: no dialog of any kind.
    const fs::path out = work / "long.ps";
    wxPrintData data;
    data.SetFilename(out.string());
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPrintDialogData dialogData(data);
    // What the print dialog would hand over: every page.
    dialogData.SetAllPages(true);
    dialogData.SetFromPage(1);
    dialogData.SetToPage(9999);
    wxPostScriptPrinter printer(&dialogData);
    EditPrint printout(current(), wxT(""));
    ASSERT_TRUE(printer.Print(frame, &printout, false));
    const std::string ps = readFile(out);
    ASSERT_FALSE(ps.empty());
    // 200 lines on A4 at 10 points: more than one page, every line printed.
    int pages = 0;
    for (size_t at = ps.find("%%Page: "); at != std::string::npos; at = ps.find("%%Page: ", at + 1))
        ++pages;
    EXPECT_GT(pages, 1);
    EXPECT_LT(pages, 10);
    EXPECT_NE(ps.find("#199"), std::string::npos) << "the last line is printed";

    // An empty text has no pages.
    writeFile(work / "empty.s09", "");
    frame->OpenNamedFile((work / "empty.s09").string());
    EditPrint empty(current(), wxT(""));
    int minPage = -1, maxPage = -1, from = -1, to = -1;
    empty.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(maxPage, 0);
}
