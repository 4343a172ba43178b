// Fuzz target: the simulator's settings reader. The input is the settings
// file in a scratch home directory; a run reads it as the program starts
// and writes it back as the program ends.
#include "fake_boards.h"
#include "fuzz_settings.h"
#include "vantor_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint16_t port;
    static int level;
    static const bool ready = [] {
        fake_boards::start({1, 3, 4, 5, 6, 7});
        vantorConfigBind({&port, &level});
        return true;
    }();
    (void)ready;
    fuzzWriteSettings("Vantor.config", data, size);
    OpenConfig();
    CloseConfig();
    delete wxConfigBase::Set(nullptr);
    return 0;
}
