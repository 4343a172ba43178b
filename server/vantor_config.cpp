/*
 * Carries the board, port, catch mode and log level between the program and a settings file. The
 * bound field pointers, the file's path and the last failure text are shared by the functions
 * here. OpenConfig installs the settings object and the defaults, then reads the file or fills a
 * new one; CoreToConfig and CloseConfig later store through that same global object. An unbound
 * field is skipped on reading and written as its default.
 */
#include "vantor_config.h"

#include "port_number.h"
#include "server_window_model.h"
#include "settings_file.h"
#include "settings_folder.h"
#include "vp_boardnames.h"
#include "vplatform.h"

#include <wx/config.h>

#include <string>

namespace {

VantorConfigFields fields{};
std::string configPath;
std::string writeFailure;

constexpr uint16_t defaultPort = 1234;

} // namespace

void vantorConfigBind(const VantorConfigFields& f) { fields = f; }

const char* vantorConfigPath() { return configPath.c_str(); }

const char* vantorConfigFailure() { return writeFailure.c_str(); }

void OpenConfig()
{
    // Without a file name no settings object is installed, and the defaults below are not applied
    // either.
    const wxString file = settingsFile("Vantor");
    if (file.empty())
        return;
    configPath = file.utf8_string();
    writeFailure.clear();

    auto* config = new SettingsFile("Vexa", "Vantor", file, wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    // What the file holds is taken as written: no "$NAME" expansion.
    config->SetExpandEnvVars(false);
    // Has to come before the calls below, since ConfigToCore and CoreToConfig fetch the object
    // through wxConfigBase::Get.
    wxConfigBase::Set(config);

    // Defaults go in before the file is read, so an entry it lacks keeps its default. The board is
    // selected first because setExceptionHandling stores nothing without one.
    vpSelectPlatformByType(vpTypeCairn);
    if (fields.gdbPort)
        *fields.gdbPort = defaultPort;
    setExceptionHandling(2);
    if (fields.loggingLevel)
        *fields.loggingLevel = 1;

    if (config->HasGroup("/Configuration/Settings") || config->HasEntry("/Configuration/Settings")) {
        ConfigToCore();
    } else {
        config->Write("/Configuration/Settings", "Vantor");
        CoreToConfig();
    }
}

void ConfigToCore()
{
    // With false, Get does not create a settings object on demand, so null has to be handled.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    wxString selected = config->Read("/Configuration/SelectedPlatform", wxEmptyString);
    vPlatform* board = nullptr;
    bool matched = false;
    for (int type = 1; type <= 8 && !matched; ++type) {
        const char* name = getPlatformConfigName(type);
        if (name && selected == wxString::FromUTF8(name)) {
            board = vpSelectPlatformByType(type);
            matched = true;
        }
    }
    if (!matched)
        board = vpGetCurrentPlatformHandle();
    // A matched name whose board could not be selected also ends here, leaving port, catch mode
    // and log level as they were.
    if (!board)
        return;
    // A stored port that names none (0, 70000, -1, 12ab) reads as the default.
    wxString port;
    if (config->Read("/Configuration/gdbPort", &port) && fields.gdbPort) {
        const uint16_t stored = portFromText(port.utf8_string());
        *fields.gdbPort = stored ? stored : defaultPort;
    }
    long value;
    if (config->Read("/Configuration/pfBreakOnIRQ", &value))
        setExceptionHandling(static_cast<int>(value));
    if (config->Read("/Configuration/logginglevel", &value) && fields.loggingLevel)
        *fields.loggingLevel = static_cast<int>(value);
}

namespace {

// The program's values into the settings object; false when there is no
// object or no board, and so nothing to write.
bool storeValues(wxConfigBase* config)
{
    if (!config)
        return false;
    vPlatform* board = vpGetCurrentPlatformHandle();
    if (!board)
        return false;
    int32_t type = vpGetCurrentTargetPlatformType();
    if (const char* name = getPlatformConfigName(type))
        config->Write("/Configuration/SelectedPlatform", wxString::FromUTF8(name));
    config->Write("/Configuration/pfBreakOnIRQ", static_cast<long>(getExceptionHandling()));
    config->Write("/Configuration/logginglevel", static_cast<long>(fields.loggingLevel ? *fields.loggingLevel : 1));
    uint16_t port = fields.gdbPort ? *fields.gdbPort : 0;
    config->Write("/Configuration/gdbPort", static_cast<long>(port ? port : defaultPort));
    return true;
}

// Keeps the reason of a failed write for vantorConfigFailure.
bool noteResult(wxConfigBase* config, bool written)
{
    const auto* file = dynamic_cast<SettingsFile*>(config);
    // Only a SettingsFile can give a reason; with another settings class the text stays empty even
    // after a failure.
    writeFailure = written || !file ? std::string() : file->failure().utf8_string();
    return written;
}

} // namespace

bool CoreToConfig()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    // This also turns away a null config before Flush is called on it; having nothing to store
    // counts as success.
    if (!storeValues(config))
        return true;
    return noteResult(config, config->Flush());
}

bool CloseConfig()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!storeValues(config))
        return true;
    auto* file = dynamic_cast<SettingsFile*>(config);
    return noteResult(config, file ? file->flushAtExit() : config->Flush());
}
