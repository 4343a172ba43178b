// The device bus: the only path between the simulated boards and the device
// windows. A fixed table of 100 links ties an open device window of some type
// to a port of the board (base address, register count, kind mask).
//
// The bus knows the windows only through VudazDevice; the simulator's windows
// implement it and the GUI installs a window factory for OpenSim. Tests plug in
// fake devices the same way.
#pragma once

#include <cstdint>

typedef uint16_t SimHandle;     // 1 to 100: link slot + 1; 0 = no device
typedef uint32_t VudazKindMask; // low 16 bits kinds, high 16 bits port half

enum : uint32_t {
    vudazKindInput = 0x0001,
    vudazKindOutput = 0x0002,
    vudazKindSerial = 0x0004,
    vudazKindLcd = 0x0010,
    vudazKindKeyboard = 0x0020,
    vudazKindDisplay = 0x0040,
    vudazKindGraphics = 0x0800,
    vudazHalfA = 0x10000,
    vudazHalfB = 0x20000,
};

// Device type numbers.
enum : int32_t {
    vudazBar8 = 1,
    vudazSwitch8 = 2,
    vudazHexdisplay = 3,
    vudaz7seg = 4,
    vudazFlipFlop = 5,
    vudazConsole = 6,
    vudazKeyboard = 7,
    vudazDisplay = 8,
    vudazDoor = 9,
    vudazDrill = 10,
    vudazIoport = 11,
    vudazKeypad = 12,
    vudazLcd = 13,
    vudazStepper = 14,
    vudazStork = 15,
    vudazGamedisplay = 16,
};

constexpr int vudazLinkSlots = 100;
constexpr int vudazTypeRecords = 20;

// What the bus needs of a device window. Which arguments reach a type's
// operation is the bus's rule (see InputSim and OutputSim); a window ignores
// what it does not use.
class VudazDevice {
public:
    virtual ~VudazDevice() = default;
    virtual uint32_t Input(int32_t offset, int32_t width) { return 0xFF; }
    virtual void Output(uint32_t value, int32_t offset, int32_t width) {}
    virtual int IsIrq() { return 0; }
    virtual void SetOption(int32_t option) {}
    // Console: nonzero while a typed character waits to be read.
    virtual int Query() { return 0; }
    // Invalidate the whole window, background erased.
    virtual void Refresh() {}
    // The toolkit's non-forced close: the window's close handler calls
    // destroySHWindowHandle with the window and then destroys it.
    virtual void Close() {}
};

struct VudazDeviceType {
    int32_t type;
    VudazKindMask kind;
    int32_t count;
    char name[64];
};

struct VudazLink {
    uint8_t used;
    uint8_t dirty;
    VudazKindMask kind;
    VudazDevice* window;
    int32_t type;
    uint64_t base;
    int32_t count;
    char name[36];
};

extern VudazLink iolinks[vudazLinkSlots];
extern VudazDeviceType iosimtype[vudazTypeRecords];

// ---- the boards' side ------------------------------------------------------------

SimHandle HasConnection(uint64_t address, VudazKindMask kind);
// One past the highest link slot that may be in use; kept by the bus.
extern int32_t vudazUsedBound;
// 0 when no link slot is in use, so that every HasConnection would answer 0;
// lets a board skip its lookups before and after each instruction.
inline int32_t vudazAnyLink() { return vudazUsedBound > 0; }
// For the graphics display (type 16) value receives a 32-bit word (4 bytes,
// host order); every other type writes one byte.
int32_t InputSim(SimHandle handle, int32_t offset, int32_t width, uint8_t* value);
int32_t OutputSim(SimHandle handle, uint32_t value, int32_t offset, int32_t width);
int32_t IsVudazDeviceIrq(SimHandle handle);
int32_t IsVudazPendingIrq();
void SetDeviceOption(SimHandle handle, int32_t option);
int32_t GetRegisterOffset(SimHandle handle, int32_t address);
void reg_read_little(uint32_t reg, uint32_t* result, int32_t width, uint32_t address);
void reg_write_little(uint32_t* reg, uint32_t value, int32_t width, uint32_t address);

// ---- windows and links -------------------------------------------------------------

// Constructs, shows and returns the window of a device type with the given
// title and client size (the console already initialised); null on failure.
typedef VudazDevice* (*VudazWindowFactory)(int32_t type, const char* title, int width, int height);
void vudazSetWindowFactory(VudazWindowFactory factory);
// Called after a link is freed by its window, so an open I/O setup dialog can
// clear its device selection.
void vudazSetDialogUpdate(void (*update)());

SimHandle OpenSim(uint32_t type, const char* title);
SimHandle VudazConnect(int type, int option, const char* title, uint64_t address, VudazKindMask kind);
int32_t CloseSim(SimHandle handle);
void destroySHWindowHandle(VudazDevice* window);
void DestroyIosimulator();
void cleanDirty();
void removeDirty();
// The client size OpenSim gives a device type's window; false for none.
bool vudazWindowSize(int32_t type, int* width, int* height);
