// The link table and its operations. The boards ask HasConnection several
// times per simulated instruction, so the scan is bounded by the highest
// used slot and an empty table answers at once; the observable rule (first
// matching slot in order) is unchanged.
#include "vudaz_bus.h"

#include <cstdio>
#include <cstring>

VudazLink iolinks[vudazLinkSlots];
VudazDeviceType iosimtype[vudazTypeRecords];
// No slot at or above this bound is in use. noteUsed raises it and clearSlot lowers it, so scans
// may stop here.
int32_t vudazUsedBound;

namespace {

// Null until installed; OpenSim fails without it.
VudazWindowFactory windowFactory;
void (*dialogUpdate)();

struct WindowSize {
    int width, height;
};
// Indexed by device type. The zero entries, 0 and 10, are refused by vudazWindowSize and never
// used.
constexpr WindowSize windowSizes[17] = {
    {0, 0},     {190, 220}, {141, 202}, {232, 282}, {144, 231}, {346, 230}, {500, 285}, {244, 285}, {236, 282},
    {392, 271}, {0, 0},     {145, 155}, {242, 277}, {255, 277}, {127, 246}, {347, 122}, {127, 246},
};

// Turns a handle into its link, or null for handle 0, a handle above 100, a free slot, or a slot
// that OpenSim has reserved but that has no window yet. The operations below rely on this as their
// only handle check.
VudazLink* linkOf(SimHandle handle)
{
    if (handle == 0 || handle > vudazLinkSlots)
        return nullptr;
    VudazLink* link = &iolinks[handle - 1];
    return (link->used && link->window) ? link : nullptr;
}

void clearSlot(VudazLink& link)
{
    // The slot must be zeroed before the loop, which looks at the used flags. With slots 0 and 4
    // in use the bound is 5; clearing slot 4 brings it down to 1, while clearing slot 0 leaves it
    // at 5.
    std::memset(&link, 0, sizeof link);
    while (vudazUsedBound > 0 && !iolinks[vudazUsedBound - 1].used)
        --vudazUsedBound;
}

void noteUsed(int slot)
{
    if (slot + 1 > vudazUsedBound)
        vudazUsedBound = slot + 1;
}

} // namespace

// Returns the lowest matching slot, so when two links cover an address the one in the earlier slot
// wins.
SimHandle HasConnection(uint64_t address, VudazKindMask kind)
{
    for (int i = 0; i < vudazUsedBound; ++i) {
        const VudazLink& link = iolinks[i];
        if (!link.used)
            continue;
        // The range excludes its end: base 0x100 with count 4 serves 0x100 to 0x103, and a count
        // of 0 serves nothing.
        if (link.base > address || address >= link.base + static_cast<uint64_t>(static_cast<int64_t>(link.count)))
            continue;
        // A link of kind 0 takes any request within its range, whatever the mask.
        if (link.kind == 0)
            return static_cast<SimHandle>(i + 1);
        // Only the low 16 bits count here, so sharing just a port half is no match.
        if (((link.kind & kind) & 0xFFFF) == 0)
            continue;
        // A request without a half accepts either one; otherwise the halves must be equal. A link
        // of 0x10002 answers 0x2 and 0x10002 but not 0x20002.
        if ((kind >> 16) == 0 || (kind >> 16) == (link.kind >> 16))
            return static_cast<SimHandle>(i + 1);
    }
    return 0;
}

int32_t InputSim(SimHandle handle, int32_t offset, int32_t width, uint8_t* value)
{
    VudazLink* link = linkOf(handle);
    if (!link)
        return 0;
    VudazDevice* w = link->window;
    switch (link->type) {
    case vudazBar8:
    case vudazHexdisplay:
    case vudaz7seg:
        *value = 0xFF; // output-only devices
        return 1;
    case vudazSwitch8:
    case vudazFlipFlop:
    case vudazIoport:
    case vudazStepper:
    case vudazStork:
        *value = static_cast<uint8_t>(w->Input(0, 0));
        return 1;
    case vudazConsole:
        // With no character waiting the result is 0 and value stays untouched, just as for a
        // handle without a device.
        if (!w->Query())
            return 0;
        *value = static_cast<uint8_t>(w->Input(0, 0));
        return 1;
    case vudazKeyboard:
    case vudazDisplay:
    case vudazDoor:
    case vudazKeypad:
    case vudazLcd:
        *value = static_cast<uint8_t>(w->Input(offset, 0));
        return 1;
    case vudazGamedisplay: {
        uint32_t word = w->Input(offset, width);
        // Four bytes are written even for a narrower width, so the caller's buffer must have room
        // for them.
        std::memcpy(value, &word, sizeof word);
        return 1;
    }
    default:
        return 1;
    }
}

int32_t OutputSim(SimHandle handle, uint32_t value, int32_t offset, int32_t width)
{
    VudazLink* link = linkOf(handle);
    if (!link)
        return 0;
    VudazDevice* w = link->window;
    switch (link->type) {
    case vudazBar8:
    case vudazHexdisplay:
    case vudaz7seg:
    case vudazFlipFlop:
        w->Output(value & 0xFF, 0, 0); // these repaint what changed themselves
        break;
    case vudazConsole:
    case vudazIoport:
    case vudazStepper:
    case vudazStork:
        w->Output(value & 0xFF, 0, 0);
        w->Refresh();
        break;
    case vudazKeyboard:
    case vudazDisplay:
    case vudazDoor:
    case vudazKeypad:
    case vudazLcd:
        w->Output(value & 0xFF, offset, 0);
        w->Refresh();
        break;
    case vudazGamedisplay:
        w->Output(value, offset, width);
        w->Refresh();
        break;
    default:
        break;
    }
    return 0;
}

int32_t IsVudazDeviceIrq(SimHandle handle)
{
    VudazLink* link = linkOf(handle);
    if (!link)
        return 0;
    switch (link->type) {
    case vudazFlipFlop:
    case vudazKeyboard:
    case vudazDisplay:
    case vudazDoor:
    case vudazIoport:
    case vudazKeypad:
    case vudazStork:
        return link->window->IsIrq() ? 1 : 0;
    default:
        return 0;
    }
}

int32_t IsVudazPendingIrq()
{
    // Stops at the first device that requests an interrupt; the caller learns that there is one,
    // not which.
    for (int i = 0; i < vudazUsedBound; ++i)
        if (iolinks[i].used && IsVudazDeviceIrq(static_cast<SimHandle>(i + 1)))
            return 1;
    return 0;
}

void SetDeviceOption(SimHandle handle, int32_t option)
{
    VudazLink* link = linkOf(handle);
    if (!link)
        return;
    switch (link->type) {
    case vudazBar8:
    case vudazSwitch8:
    case vudaz7seg:
    case vudazKeyboard:
    case vudazDisplay:
    case vudazKeypad: // stores the word as the keypad's option field
    case vudazGamedisplay:
        link->window->SetOption(option);
        break;
    default:
        break;
    }
}

int32_t GetRegisterOffset(SimHandle handle, int32_t address)
{
    VudazLink* link = linkOf(handle);
    if (!link)
        return 0;
    // Both values are cut to 32 unsigned bits and then widened, so addresses from 0x80000000 up do
    // not turn negative. Base 0xE0028000 and address 0xE0028008 give 8. An address outside the
    // range gives 0, the same as the first register.
    int64_t difference = static_cast<int64_t>(static_cast<uint32_t>(address)) - static_cast<int64_t>(static_cast<uint32_t>(link->base));
    return (difference >= 0 && difference < link->count) ? static_cast<int32_t>(difference) : 0;
}

// Picks the addressed part of a little-endian register. With 0x11223344 and address 2, width 2
// gives 0x1122 and width 1 gives 0x22. Widths other than 4 and 2 are treated as one byte.
void reg_read_little(uint32_t reg, uint32_t* result, int32_t width, uint32_t address)
{
    if (width == 4)
        *result = reg;
    else if (width == 2)
        *result = (address & 2) ? reg >> 16 : reg & 0xFFFF;
    else
        *result = (reg >> (8 * (address & 3))) & 0xFF;
}

// The counterpart of reg_read_little: only the addressed part changes. Writing byte 0xAA at
// address 1 turns 0x11223344 into 0x1122AA44.
void reg_write_little(uint32_t* reg, uint32_t value, int32_t width, uint32_t address)
{
    if (width == 4) {
        *reg = value;
    } else if (width == 2) {
        if (address & 2)
            *reg = (*reg & 0x0000FFFFu) | ((value & 0xFFFF) << 16);
        else
            *reg = (*reg & 0xFFFF0000u) | (value & 0xFFFF);
    } else {
        uint32_t shift = 8 * (address & 3);
        *reg = (*reg & ~(0xFFu << shift)) | ((value & 0xFF) << shift);
    }
}

void vudazSetWindowFactory(VudazWindowFactory factory) { windowFactory = factory; }

void vudazSetDialogUpdate(void (*update)()) { dialogUpdate = update; }

bool vudazWindowSize(int32_t type, int* width, int* height)
{
    if (type < 1 || type > 16 || type == vudazDrill)
        return false;
    *width = windowSizes[type].width;
    *height = windowSizes[type].height;
    return true;
}

// Takes the lowest free slot and stores only the window in it; type, address range and kind are
// filled in by VudazConnect.
SimHandle OpenSim(uint32_t type, const char* title)
{
    int width, height;
    if (!vudazWindowSize(static_cast<int32_t>(type), &width, &height))
        return 0;
    int slot = 0;
    while (slot < vudazLinkSlots && iolinks[slot].used)
        ++slot;
    if (slot == vudazLinkSlots)
        return 0;
    // Reserved before the factory runs, so that a link opened during window construction cannot
    // get the same slot.
    iolinks[slot].used = 1;
    noteUsed(slot);
    VudazDevice* window = windowFactory ? windowFactory(static_cast<int32_t>(type), title ? title : "", width, height) : nullptr;
    if (!window) {
        // Gives the reservation back and lowers the bound again.
        clearSlot(iolinks[slot]);
        return 0;
    }
    iolinks[slot].window = window;
    return static_cast<SimHandle>(slot + 1);
}

SimHandle VudazConnect(int type, int option, const char* title, uint64_t address, VudazKindMask kind)
{
    char text[32];
    if (title) {
        std::snprintf(text, sizeof text, "%s", title);
    } else {
        // Without a title the address in hexadecimal serves as one, 0x4000 becoming "4000";
        // address 0 is refused in that case.
        if (address == 0)
            return 0;
        std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(address));
    }
    SimHandle handle = OpenSim(static_cast<uint32_t>(type), text);
    if (!handle)
        return 0;
    // The first record of this type supplies the register count. Without such a record it stays 0
    // and HasConnection never finds the link.
    int32_t count = 0;
    for (const VudazDeviceType& record : iosimtype) {
        if (record.type == type) {
            count = record.count;
            break;
        }
    }
    VudazLink& link = iolinks[handle - 1];
    link.kind = kind;
    link.type = type;
    link.base = address;
    std::snprintf(link.name, sizeof link.name, "%.31s", text);
    link.count = count;
    // Must follow the assignment of link.type, by which SetDeviceOption decides whether the device
    // takes an option.
    SetDeviceOption(handle, option);
    return handle;
}

int32_t CloseSim(SimHandle handle)
{
    VudazLink* link = linkOf(handle);
    if (!link)
        return 0;
    VudazDevice* window = link->window;
    // The window's close handler may free the slot through destroySHWindowHandle, so the link's
    // fields must not be relied on afterwards. Clearing the slot a second time below does no harm
    // and also covers a window that did not unlink itself.
    if (link->type >= 1 && link->type <= 16 && link->type != vudazDrill)
        window->Close();
    clearSlot(iolinks[handle - 1]);
    return 1;
}

void destroySHWindowHandle(VudazDevice* window)
{
    if (!window)
        return;
    // A window does not know its handle, so its slot is found by pointer. If the slot is already
    // free, nothing happens and the dialog is not told.
    for (int i = 0; i < vudazUsedBound; ++i) {
        if (iolinks[i].used && iolinks[i].window == window) {
            // Freed before the callback, so that the dialog already sees the port as unoccupied.
            clearSlot(iolinks[i]);
            if (dialogUpdate)
                dialogUpdate();
            return;
        }
    }
}

void DestroyIosimulator()
{
    for (int i = 0; i < vudazLinkSlots; ++i)
        if (iolinks[i].used)
            CloseSim(static_cast<SimHandle>(i + 1));
}

void cleanDirty()
{
    for (VudazLink& link : iolinks)
        link.dirty = 0;
}

void removeDirty()
{
    for (int i = 0; i < vudazLinkSlots; ++i) {
        if (iolinks[i].dirty) {
            CloseSim(static_cast<SimHandle>(i + 1));
            // CloseSim returns early for a slot without a window, and the mark has to go in that
            // case too.
            iolinks[i].dirty = 0;
        }
    }
}
