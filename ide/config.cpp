/*
 * Carries the settings between the running program and one settings file. OpenConfig must come
 * first: it creates the settings object and installs it as the global one, and ConfigToCore,
 * CoreToConfig and CloseConfig fetch it from there and do nothing without it. Board options pass
 * through tables that pair a key with a pointer to a field, so reading and writing use the same
 * keys. The recent files are loaded at opening and saved at closing. The FileHistory methods at
 * the end match menu items to entries by index.
 */
#include "config.h"

#include "file_paths.h"
#include "ide_dialogs.h"

#include "options.h"
#include "settings_file.h"
#include "settings_folder.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "port_number.h"
#include "vp_boardnames.h"
#include "vplatform.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <cstring>
#include <string>

namespace {

wxString configPath;
constexpr uint16_t defaultPort = 1234;

// The fourteen build-option keys of a board, in file order.
struct FlagKey {
    const char* key;
    uint8_t vPlatform::*field;
};
struct OptionFlagKey {
    const char* key;
    uint8_t vpAssemblerOptions::*field;
};
// The array size is part of the pointer's type, so a field of another size does not compile here;
// readBoard's limit of 255 bytes is this size less the terminating zero.
struct TextKey {
    const char* key;
    char (vpAssemblerOptions::*field)[256];
};

const FlagKey boardFlags[] = {
    {"opt_usegas", &vPlatform::opt_usegas},
    {"opt_have_vexa_toolchain", &vPlatform::opt_have_vexa_toolchain},
    {"opt_have_gnu_toolchain", &vPlatform::opt_have_gnu_toolchain},
};
const OptionFlagKey optionFlags[] = {
    {"asOpt.opt_create_listfile", &vpAssemblerOptions::opt_create_listfile},
    {"asOpt.opt_print_warnings", &vpAssemblerOptions::opt_print_warnings},
    {"asOpt.opt_print_symbol_table", &vpAssemblerOptions::opt_print_symbol_table},
    {"asOpt.opt_nocase_sensitive", &vpAssemblerOptions::opt_nocase_sensitive},
    {"asOpt.opt_generate_S1", &vpAssemblerOptions::opt_generate_S1},
    {"asOpt.opt_generate_S2", &vpAssemblerOptions::opt_generate_S2},
    {"asOpt.opt_generate_S3", &vpAssemblerOptions::opt_generate_S3},
};
const TextKey optionTexts[] = {
    {"asOpt.gas_option_string", &vpAssemblerOptions::gas_option_string},
    {"asOpt.ld_option_string", &vpAssemblerOptions::ld_option_string},
    {"asOpt.objcopy_option_string", &vpAssemblerOptions::objcopy_option_string},
    {"asOpt.objdump_option_string", &vpAssemblerOptions::objdump_option_string},
};

wxString boardGroup(const vPlatform* board)
{
    const char* name = getPlatformConfigName(board->platform_type);
    return wxString("/Configuration/Platform/") + wxString::FromUTF8(name ? name : "") + "/";
}

void readBoard(wxConfigBase* config, vPlatform* board)
{
    const wxString group = boardGroup(board);
    long value;
    // A key missing from the file leaves the board's present value, so values set before the read
    // serve as defaults.
    for (const FlagKey& k : boardFlags)
        if (config->Read(group + k.key, &value))
            board->*k.field = static_cast<uint8_t>(value);
    for (const OptionFlagKey& k : optionFlags)
        if (config->Read(group + k.key, &value))
            board->asOpt.*k.field = static_cast<uint8_t>(value);
    wxString text;
    for (const TextKey& k : optionTexts) {
        if (!config->Read(group + k.key, &text))
            continue;
        // The limit counts UTF-8 bytes, not characters: 130 two-byte characters make 260 bytes and
        // are refused, while 255 bytes plus the terminating zero just fill the field.
        const std::string value = text.utf8_string();
        // A hand-edited value longer than the field is refused whole rather
        // than cut, perhaps inside a character; the board keeps its option.
        if (value.size() > 255) {
            ideDialogs().error(wxString::Format(_("The setting %s%s in %s is longer than 255 bytes and was not "
                                           "used."),
                                         group, k.key, configPath), _("Settings"));
            continue;
        }
        std::memcpy(board->asOpt.*k.field, value.c_str(), value.size() + 1);
    }
}

void writeBoard(wxConfigBase* config, const vPlatform* board)
{
    const wxString group = boardGroup(board);
    // The flag goes through a signed byte, so 0xFF is stored as -1; readBoard's cast to uint8_t
    // turns -1 back into 0xFF.
    for (const FlagKey& k : boardFlags)
        config->Write(group + k.key, static_cast<long>(static_cast<int8_t>(board->*k.field)));
    for (const OptionFlagKey& k : optionFlags)
        config->Write(group + k.key, static_cast<long>(static_cast<int8_t>(board->asOpt.*k.field)));
    for (const TextKey& k : optionTexts)
        config->Write(group + k.key, wxString::FromUTF8(board->asOpt.*k.field));
}

} // namespace

wxString orvel8ConfigPath() { return configPath; }

void OpenConfig()
{
    // The debugger connects to the port it is given; a run without a
    // settings folder still has the default one.
    Orvel8Frame* frame = GetFrame();
    if (frame)
        frame->m_gdbPort = defaultPort;
    const wxString file = settingsFile("Orvel8");
    if (file.empty())
        return;
    configPath = file;
    auto* config = new SettingsFile("Vexa", "Orvel8", file, wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    // Paths and options are stored as typed: a "$NAME" in a folder's name or
    // an option must come back unexpanded.
    config->SetExpandEnvVars(false);
    // ConfigToCore and CoreToConfig find the object only through this global pointer, so it is set
    // before either runs. CloseConfig deletes it.
    wxConfigBase::Set(config);

    // A board is selected before the file is read: ConfigToCore keeps this one when the stored
    // name matches none, and it supplies the options written at a first start.
    vpSelectPlatformByType(vpTypeCairn);

    // The Settings entry marks a file that was filled before. Without it the defaults are set and
    // written at once, instead of being read.
    if (config->HasGroup("/Configuration/Settings") || config->HasEntry("/Configuration/Settings")) {
        ConfigToCore();
    } else {
        config->Write("/Configuration/Settings", "Orvel8");
        setDefaultAssemblerOptions(vpGetCurrentPlatformHandle());
        CoreToConfig();
    }

    if (frame) {
        // The history is loaded before a menu is attached, since loading also adds the entries to
        // attached menus and they would appear twice. The base id comes before the items, which
        // take their ids from it.
        frame->m_history.Load(*config);
        if (frame->m_recentMenu) {
            frame->m_history.SetBaseId(ID_RECENT_BASE);
            frame->m_history.UseMenu(frame->m_recentMenu);
            frame->m_history.AddFilesToMenu(frame->m_recentMenu);
        }
    }
}

void ConfigToCore()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const wxString selected = config->Read("/Configuration/SelectedPlatform", wxEmptyString);
    const std::string selectedName = selected.utf8_string();
    for (int type = 1; type <= 8; ++type) {
        const char* name = getPlatformConfigName(type);
        if (name && selectedName == name) {
            vpSelectPlatformByType(type);
            break;
        }
    }
    if (!vpGetCurrentPlatformHandle())
        return;

    Orvel8Frame* frame = GetFrame();
    wxString directory;
    if (config->Read("/Configuration/WorkingDirectory", &directory) && wxFileName::DirExists(directory)) {
        wxFileName::SetCwd(directory);
        if (frame)
            frame->DoUpdateNavigator();
    }
    // A stored port that names none (0, 70000, -1, 12ab) reads as the default.
    wxString port;
    if (config->Read("/Configuration/gdbPort", &port) && frame) {
        const uint16_t stored = portFromText(port.utf8_string());
        frame->m_gdbPort = stored ? stored : defaultPort;
    }
    for (int slot = 0; slot < vpRegistrySlots; ++slot)
        if (platforms[slot])
            readBoard(config, platforms[slot]);
}

namespace {

// The program's values into the settings object; false when there is no
// object or no board, and so nothing to write.
bool storeValues(wxConfigBase* config)
{
    vPlatform* selected = vpGetCurrentPlatformHandle();
    if (!config || !selected)
        return false;
    config->Write("/Configuration/WorkingDirectory", wxFileName::GetCwd());
    const char* name = getPlatformConfigName(selected->platform_type);
    config->Write("/Configuration/SelectedPlatform", wxString::FromUTF8(name ? name : ""));
    Orvel8Frame* frame = GetFrame();
    // Without a frame, or with port 0, the default 1234 is what gets stored.
    const uint16_t port = frame ? frame->m_gdbPort : 0;
    config->Write("/Configuration/gdbPort", static_cast<long>(port ? port : defaultPort));
    for (int slot = 1; slot <= 8 && slot < vpRegistrySlots; ++slot)
        if (platforms[slot])
            writeBoard(config, platforms[slot]);
    return true;
}

} // namespace

void CoreToConfig()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!storeValues(config) || config->Flush())
        return;
    // While the program runs (its first start, the settings dialog) the
    // user is told at once.
    if (auto* file = dynamic_cast<SettingsFile*>(config))
        ideDialogs().error(file->failure(), _("Settings"));
}

void CloseConfig()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    // The result is ignored: the recent files are saved even when no board is selected. They go
    // into the object before flushAtExit, so that they are part of what is written.
    storeValues(config);
    if (Orvel8Frame* frame = GetFrame())
        frame->m_history.Save(*config);
    // The window is going (perhaps for a termination signal, with nobody to
    // answer a message box): a failed write goes to the error stream.
    if (auto* file = dynamic_cast<SettingsFile*>(config))
        file->flushAtExit();
    // Set hands back the object it replaces. With the global pointer null, later calls to
    // ConfigToCore or CoreToConfig return without touching the freed object.
    delete wxConfigBase::Set(nullptr);
}

wxString GetMRUEntryLabel(int n, const wxString& path)
{
    // A single & in a menu label marks the shortcut letter. Entry 0 with path /a&b becomes "&1
    // /a&&b", which shows as "1 /a&b" with 1 as its shortcut.
    wxString escaped = path;
    escaped.Replace("&", "&&");
    return wxString::Format("&%d %s", n + 1, escaped);
}

void FileHistory::GetFiles(wxArrayString& files) const
{
    for (size_t i = 0; i < GetCount(); ++i)
        files.Add(GetHistoryFile(i));
}

void FileHistory::RemoveFilenameFromHistory(const wxString& path)
{
    for (size_t i = 0; i < GetCount(); ++i) {
        if (samePath(GetHistoryFile(i), path)) {
            RemoveFileFromHistory(i);
            // Removal moves the later entries down by one, so going on from here would skip the
            // one that took place i.
            return;
        }
    }
}

void FileHistory::AddFilesToMenuWithoutExt(wxMenu* menu)
{
    if (!menu)
        return;
    for (size_t i = 0; i < GetCount(); ++i) {
        // Entry i belongs to id base + i. An item already there keeps its label, so a second call
        // adds no duplicates.
        const int id = GetBaseId() + static_cast<int>(i);
        if (!menu->FindItem(id))
            menu->Append(id, GetMRUEntryLabel(static_cast<int>(i), GetHistoryFile(i)), wxEmptyString);
    }
}
