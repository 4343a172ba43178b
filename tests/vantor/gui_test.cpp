#include "gui_test.h"

#include "display_windows.h"
#include "ordinary_user.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;

void pumpEvents(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(10);
    }
}

bool pressKeysIn(wxWindow* control, const std::vector<std::string>& keys)
{
    auto* top = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(control));
    top->Raise();
    pumpEvents(); // mapped and laid out
    // The window as the display server knows it: the only shown one of its title.
    const std::string title = top->GetTitle().utf8_string();
    std::string id = toolOutput({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    if (id.find('\n') != id.size() - 1)
        return false; // none, or more than one
    id.pop_back();
    // No window manager gives the focus on a click: the window takes it first.
    if (runTool({"xdotool", "windowfocus", "--sync", id}) != 0)
        return false;
    pumpEvents(5);
    const wxPoint at = control->GetScreenPosition() - top->GetScreenPosition() +
                       wxPoint(control->GetSize().x / 2, control->GetSize().y / 2);
    if (!clickAt(id, at.x, at.y))
        return false;
    pumpEvents(5);
    for (const std::string& key : keys) {
        if (!pressKey(key))
            return false;
        pumpEvents(5);
    }
    return true;
}

namespace {

// The part of the screen as the display server shows it now. (A blit from
// the toolkit's screen context is no good: under GTK 3 it reads the root
// window through a drawing surface that lives as long as the process, and
// the drawing library keeps what it read first, since nothing ever marks
// that surface as changed; every later capture gave the first picture.)
wxImage grab(wxWindow* window, bool whole)
{
    const wxPoint origin = whole ? window->GetScreenPosition() : window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = whole ? window->GetSize() : window->GetClientSize();
    wxImage image(size.x, size.y, true); // black where the window lies off the screen
    Display* display = wxGetX11Display();
    if (!display || size.x <= 0 || size.y <= 0)
        return image;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    if (!XGetWindowAttributes(display, root, &screen))
        return image;
    const wxRect shown = wxRect(origin, size).Intersect(wxRect(0, 0, screen.width, screen.height));
    if (shown.IsEmpty())
        return image;
    // The program's own drawing went out on this connection before the
    // request for the picture, so the picture holds it.
    XImage* picture = XGetImage(display, root, shown.x, shown.y, static_cast<unsigned>(shown.width),
                                static_cast<unsigned>(shown.height), AllPlanes, ZPixmap);
    if (!picture)
        return image;
    auto channel = [](unsigned long value, unsigned long mask) {
        if (!mask)
            return static_cast<unsigned char>(0);
        while (!(mask & 1)) {
            mask >>= 1;
            value >>= 1;
        }
        return static_cast<unsigned char>((value & mask) * 255 / mask);
    };
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const unsigned long value = XGetPixel(picture, x, y);
            image.SetRGB(shown.x - origin.x + x, shown.y - origin.y + y, channel(value, picture->red_mask),
                         channel(value, picture->green_mask), channel(value, picture->blue_mask));
        }
    XDestroyImage(picture);
    return image;
}

} // namespace

wxImage captureClientArea(wxWindow* window, bool whole)
{
    window->Raise();
    window->Refresh();
    window->Update();
    pumpEvents();
    // The display server maps and exposes a new window in its own time: give
    // it a few seconds before taking what is there.
    wxImage image = grab(window, whole);
    for (int attempt = 0; attempt < 50 && distinctColours(image) <= 1; ++attempt) {
        pumpEvents(10);
        window->Refresh();
        window->Update();
        image = grab(window, whole);
    }
    return image;
}

std::string saveScreenshot(const wxImage& image, const std::string& name)
{
    fs::path dir = fs::path(VEXA_BINARY_DIR) / "test-artifacts" / "screenshots";
    fs::create_directories(dir);
    fs::path file = dir / (name + ".png");
    image.SaveFile(file.string(), wxBITMAP_TYPE_PNG);
    return file.string();
}

int distinctColours(const wxImage& image)
{
    std::set<uint32_t> colours;
    const unsigned char* data = image.GetData();
    size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels && colours.size() < 1000; ++i)
        colours.insert(data[3 * i] << 16 | data[3 * i + 1] << 8 | data[3 * i + 2]);
    return static_cast<int>(colours.size());
}

namespace {

std::string describe(const wxWindow* window, const wxRect& rect)
{
    return wxString(window->GetClassInfo()->GetClassName()).utf8_string() + " \"" + window->GetName().utf8_string() + "\" " +
           std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

} // namespace

std::string cutOff(wxWindow* control, bool content)
{
    if (!control)
        return "no control";
    if (!control->IsShownOnScreen())
        return describe(control, control->GetScreenRect()) + " is not shown";
    const wxRect rect = control->GetScreenRect();
    for (wxWindow* holder = control->GetParent(); holder && !control->IsTopLevel(); holder = holder->GetParent()) {
        const wxRect visible(holder->ClientToScreen(wxPoint(0, 0)), holder->GetClientSize());
        if (!visible.Contains(rect))
            return describe(control, rect) + " lies outside the visible area of " + describe(holder, visible);
        if (holder->IsTopLevel())
            break;
    }
    if (content) {
        wxSize best = control->GetBestSize();
        // A text field needs the width of its text and of a frame of about
        // two characters, and the height of a line (the toolkit's own
        // measure of a field depends on where the field's text stands); a
        // combo box needs the width of its longest row.
        if (auto* field = dynamic_cast<wxTextCtrl*>(control)) {
            best.x = field->GetTextExtent(field->GetValue()).x + 2 * field->GetCharWidth() + 4;
            best.y = field->GetCharHeight() + 4;
        } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
            int widest = 0;
            for (unsigned i = 0; i < combo->GetCount(); ++i)
                widest = std::max(widest, combo->GetTextExtent(combo->GetString(i)).x);
            best.x = combo->GetSizeFromTextSize(widest).x;
        }
        if (rect.width < best.x || rect.height < best.y)
            return describe(control, rect) + " is smaller than its content, " + std::to_string(best.x) + "x" +
                   std::to_string(best.y);
    }
    return std::string();
}

std::vector<wxWindow*> shownDescendants(wxWindow* window)
{
    std::vector<wxWindow*> all;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown())
            continue;
        all.push_back(child);
        for (wxWindow* inner : shownDescendants(child))
            all.push_back(inner);
    }
    return all;
}

std::string overlappingChildren(wxWindow* window)
{
    std::vector<wxWindow*> shown;
    for (wxWindow* child : window->GetChildren())
        if (child->IsShown() && !child->IsTopLevel())
            shown.push_back(child);
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                return describe(shown[i], shown[i]->GetRect()) + " covers " + describe(shown[j], shown[j]->GetRect());
    return std::string();
}

std::string targetPageFaults(wxWindow* dialog, wxWindow* page, wxWindow* picture, const wxSize& pictureSize)
{
    std::string faults;
    auto add = [&](const std::string& fault) {
        if (!fault.empty())
            faults += fault + "\n";
    };
    if (dialog->GetSize().x < 540 || dialog->GetSize().y < 440)
        add("dialog " + describe(dialog, dialog->GetRect()) + " is smaller than 540x440");
    for (wxWindow* control : shownDescendants(page))
        add(cutOff(control, control != picture));
    if (picture->GetSize().x < pictureSize.x || picture->GetSize().y < pictureSize.y)
        add(describe(picture, picture->GetRect()) + " is smaller than its picture");
    add(overlappingChildren(page));
    return faults;
}

namespace {

// The home of the whole test process, below which every test has its own.
// The toolkit's libraries note the home and the XDG folders the first time
// they ask and keep them for the rest of the process; they write there
// (recently used files, caches) at times of their own, also after a test's
// own home has gone. Everything below it goes when the toolkit has shut down.
std::string processHome;

} // namespace

std::string useTemporaryHome()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests have names with slashes: the home is one folder.
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    fs::path home = fs::path(processHome) / name;
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    return home.string();
}

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The toolkit's own log would show its errors, warnings and messages in a
// message box at the next idle time, which nobody answers: a test would wait
// on it for ever. Here they fail the running test at once with their text;
// every record goes to the error stream, as without windows.
class FailingLog : public wxLogStderr {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override
    {
        if (level <= wxLOG_Message)
            ADD_FAILURE() << "the toolkit logged: " << text.utf8_string();
        wxLogStderr::DoLogRecord(level, text, info);
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    // An assertion dialog would wait forever for a click.
    wxSetAssertHandler(nullptr);
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Made before the toolkit starts and removed after it has shut down.
    // The ordinary user of some cases reaches the homes inside, also when
    // the temporary folder is root's alone.
    ScratchDir scratch("vexa-gui", ordinaryUserScratchRoot());
    ::chmod(scratch.path().c_str(), 0755);
    processHome = scratch.path();
    setenv("HOME", processHome.c_str(), 1);
    setenv("XDG_DATA_HOME", (processHome + "/.local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (processHome + "/.local/state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (processHome + "/.cache").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    wxApp::SetInstance(new TestApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display for the GUI tests\n");
        return 1;
    }
    // After the start, which ends with the toolkit's own log target.
    delete wxLog::SetActiveTarget(new FailingLog);
    wxInitAllImageHandlers();
    // Events are dispatched by hand (pumpEvents) through an active loop.
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    int result = RUN_ALL_TESTS();
    wxEventLoopBase::SetActive(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
