// The simulator's settings file: the selected board, the GDB port, the
// exception catch mode and the log threshold, in "Vantor.config" of the
// folder "Vexa" in the user's configuration directory (XDG layout, so
// ~/.config/Vexa/Vantor.config on Linux), in the toolkit's file-configuration
// format. Needs only the toolkit's base library.
#pragma once

#include <cstdint>

// The main window's values that the settings carry. The main window binds its
// fields before OpenConfig; tests bind their own.
struct VantorConfigFields {
    uint16_t* gdbPort;
    int* loggingLevel;
};
void vantorConfigBind(const VantorConfigFields& fields);

// The settings file's path (empty before OpenConfig).
const char* vantorConfigPath();
// Why the last write of the settings file failed: a message that names the
// file and the system's reason; empty after a good write.
const char* vantorConfigFailure();

// At start: makes the folder when needed, creates the settings object and
// installs it as the toolkit's global settings, applies the defaults and
// reads the file, or writes a new file with the defaults (a failed write
// leaves vantorConfigFailure set).
void OpenConfig();
// File to program.
void ConfigToCore();
// Program to file; nothing without a settings object or a selected board.
// False when the file could not be written (vantorConfigFailure says why).
bool CoreToConfig();
// At exit: CoreToConfig, with a failed write told on the error stream, the
// only place left to tell it.
bool CloseConfig();
