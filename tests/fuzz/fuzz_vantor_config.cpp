// Fuzz target: the simulator's settings reader. The input is the settings
// file in a scratch home directory; a run reads it as the program starts,
// writes it back as the program ends, and reads what it wrote once more.
#include "fake_boards.h"
#include "vantor_config.h"

#include <wx/config.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

uint16_t port;
int level;

std::string setUp()
{
    static wxInitializer toolkit;
    if (!toolkit.IsOk())
        std::abort();
    wxSetAssertHandler(nullptr);
    wxConfigBase::DontCreateOnDemand();
    char home[] = "/tmp/vexa-fuzz-vantor-config-XXXXXX";
    if (!::mkdtemp(home))
        std::abort();
    static std::string path = home;
    std::atexit([] { std::filesystem::remove_all(path); });
    ::setenv("HOME", home, 1);
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(path + "/.config/Vexa");
    fake_boards::start({1, 3, 4, 5, 6, 7});
    vantorConfigBind({&port, &level});
    return path + "/.config/Vexa/Vantor.config";
}

void run()
{
    OpenConfig();
    CloseConfig();
    delete wxConfigBase::Set(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = setUp();
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    run();
    run();
    return 0;
}
