// Fuzz target: the IDE's settings reader, without a main window. The input
// is the settings file in a scratch home directory; a run reads it as the
// program starts, writes it back as the program ends, and reads what it
// wrote once more. Error messages go nowhere; a working directory the file
// names is left again after each run.
#include "config.h"
#include "ide_boards.h"
#include "ide_dialogs.h"

#include <wx/config.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string setUp()
{
    static wxInitializer toolkit;
    if (!toolkit.IsOk())
        std::abort();
    wxSetAssertHandler(nullptr);
    wxConfigBase::DontCreateOnDemand();
    char home[] = "/tmp/vexa-fuzz-orvel8-config-XXXXXX";
    if (!::mkdtemp(home) || ::chdir(home) != 0)
        std::abort();
    static std::string path = home;
    std::atexit([] { std::filesystem::remove_all(path); });
    ::setenv("HOME", home, 1);
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(path + "/.config/Vexa");
    ide::installBoards();
    vpStartPlatform();
    ideDialogs().error = [](const wxString&, const wxString&) {};
    return path + "/.config/Vexa/Orvel8.config";
}

void run()
{
    OpenConfig();
    CloseConfig();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = setUp();
    static const std::string home = std::filesystem::path(file).parent_path().parent_path().parent_path();
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    run();
    run();
    if (::chdir(home.c_str()) != 0)
        std::abort();
    return 0;
}
