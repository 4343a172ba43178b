// Fuzz target: the IDE's settings reader, without a main window. The input
// is the settings file in a scratch home directory; a run reads it as the
// program starts and writes it back as the program ends. Error messages go
// nowhere; a working directory the file names is left again after each run.
#include "config.h"
#include "fuzz_settings.h"
#include "ide_boards.h"
#include "ide_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        ide::installBoards();
        vpStartPlatform();
        ideDialogs().error = [](const wxString&, const wxString&) {};
        return true;
    }();
    (void)ready;
    fuzzWriteSettings("Orvel8.config", data, size);
    OpenConfig();
    CloseConfig();
    if (::chdir(fuzzSettingsHome().c_str()) != 0)
        std::abort();
    return 0;
}
