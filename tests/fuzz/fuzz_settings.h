// Shared by the settings fuzz targets: the toolkit's base library started
// as the programs start it (no assert dialogs, no settings object made on
// demand), and a scratch home directory whose settings folder receives the
// input as the settings file.
#pragma once

#include "scratch_dir.h"

#include <wx/config.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The home directory; made and entered on the first call, removed at exit.
inline const std::string& fuzzSettingsHome()
{
    static const std::string home = [] {
        static wxInitializer toolkit;
        if (!toolkit.IsOk())
            std::abort();
        wxSetAssertHandler(nullptr);
        wxConfigBase::DontCreateOnDemand();
        static const ScratchDir dir("vexa-fuzz-settings");
        const std::string& path = dir.path();
        if (::chdir(path.c_str()) != 0)
            std::abort();
        ::setenv("HOME", path.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::create_directories(path + "/.config/Vexa");
        return path;
    }();
    return home;
}

// Writes the input as the settings file `name` ("Vantor.config").
inline void fuzzWriteSettings(const char* name, const uint8_t* data, size_t size)
{
    const std::string file = fuzzSettingsHome() + "/.config/Vexa/" + name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}
