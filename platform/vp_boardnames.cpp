/*
 * Looks up board texts in one constant table. The two target functions take a registry slot and go
 * through namesOfSlot, which asks the registry for the slot's type; getPlatformConfigName takes
 * the board type itself, so it must not be given a slot number. The returned strings are literals,
 * which the caller must not free.
 */
#include "vp_boardnames.h"

#include "vplatform.h"

namespace {

struct BoardNames {
    const char* name;
    const char* description;
    // Null for type 0, which has no name to store.
    const char* config;
};

// Indexed by board type.
constexpr BoardNames boardNames[8] = {
    {"No target", "The debugger requires that a target is \nselected.", nullptr},
    {"Cairn/ST32F407", "Ulmark/kvarn (2016)\nARM (ST32F407) based lab computer.", "CAIRN"},
    {"Ulmark/RISCV Voe", "RISCV\nbased lab computer for educational purposes.", "VOE"},
    {"Holm/MC6809", "Pellam Holm (1987)\nMotorola MC6809 based lab computer.", "HOLM"},
    {"Skerry/MC68000", "Pellam Skerry (1990)\nMotorola MC68000 based lab computer.", "SKERRY"},
    {"Brae/CPU32", "Pellam Brae (1994)\nMotorola MC68340 based lab computer.", "BRAE"},
    {"Tarn/HC11", "Pellam Tarn (1998)\nMotorola BraeHC11 based lab computer.", "TARN"},
    {"Fell/HCS12", "Pellam Fell (2004)\nFreescale (former Motorola) \nMC9S12DG256  based lab computer.", "FELL"},
};

const BoardNames* namesOfSlot(int32_t slot)
{
    // Unsigned, so that one compare covers both ends: -1 becomes 4294967295 and fails type < 8.
    uint32_t type = static_cast<uint32_t>(vpGetPlatformType(slot));
    return type < 8 ? &boardNames[type] : nullptr;
}

} // namespace

const char* getTargetName(int32_t slot)
{
    const BoardNames* names = namesOfSlot(slot);
    return names ? names->name : "Invalid";
}

const char* getTargetDescription(int32_t slot)
{
    const BoardNames* names = namesOfSlot(slot);
    return names ? names->description : "Invalid";
}

const char* getPlatformConfigName(int32_t type)
{
    uint32_t t = static_cast<uint32_t>(type);
    return t < 8 ? boardNames[t].config : nullptr;
}
