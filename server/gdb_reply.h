// Small helpers the command interpreter and the monitor commands share.
#pragma once

#include "gdb_command.h"

#include <cstring>

static inline bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// One reply packet on the current connection; nothing between clients.
static inline void reply(const char* text)
{
    if (gdbInOut)
        gdbInOut->sendGdbString(text, -1);
}
