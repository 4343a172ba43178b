// The user's breakpoints: the IDE's own list, apart from the simulator's
// breakpoint table. Unique addresses in insertion order; the simulator learns
// of the enabled ones when the debugger arms the target before a run.
#pragma once

#include <cstdint>

struct UserBreakNode {
    UserBreakNode* prev;
    UserBreakNode* next;
    uint64_t address;
    int enabled;
};

extern UserBreakNode* userbreak;

void InitBreak();
void InsertUserBreak(uint64_t address);
void RemoveUserBreak(uint64_t address);
UserBreakNode* GetUserBreak(uint64_t address);
// Sends a set-breakpoint request for each enabled breakpoint, in list order;
// the number of requests the target refused or did not answer.
int ActivateBreak();
int CountUserBreaks();

// An address typed by the user: at most 31 characters, base 16 with an
// optional "-" and "0x", "0X" or "$", ended by the text's end, a blank, a
// control character or ':'. The low 32 bits, widened without sign.
bool parseBreakAddress(const char* text, uint64_t* address);
