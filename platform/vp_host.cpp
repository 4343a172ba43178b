/*
 * Routes halt and message calls through a pair of function pointers, and reads the program counter
 * through the selected board's own regread function, using the register number that vpPCRegister
 * gives for its type.
 */
#include "vp_host.h"
#include "vplatform.h"

#include <cstdio>

namespace {

void defaultHalt()
{
    if (vPlatform* record = vpGetCurrentPlatformHandle())
        record->run_state = 0;
}

void defaultMessage(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

// Starts with the defaults and is never given a null, so the calls below need no check.
vpHostHooks hooks{defaultHalt, defaultMessage};

} // namespace

void vpSetHostHooks(const vpHostHooks* h)
{
    hooks.halt = (h && h->halt) ? h->halt : defaultHalt;
    hooks.message = (h && h->message) ? h->message : defaultMessage;
}

int32_t vpPCRegister(int32_t platform_type)
{
    switch (platform_type) {
    case vpTypeCairn: return 15;
    case vpTypeVoe: return 32;
    case vpTypeHolm: return 4;
    case vpTypeTarn: return 4;
    case vpTypeFell: return 3;
    case vpTypeSkerry: return 17;
    case vpTypeBrae: return 17;
    default: return -1;
    }
}

void vpReadPC(uint64_t* value)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    // The caller gets no sign that nothing was read and must preset the value, as
    // vpBreakpointSearch does with 0.
    if (!record || !record->regread)
        return;
    int32_t number = vpPCRegister(record->platform_type);
    if (number >= 0)
        record->regread(record, static_cast<uint32_t>(number), value);
}

void vpCTargetHalt() { hooks.halt(); }

void SimMessage(const char* text, const char* caption) { hooks.message(text, caption); }
