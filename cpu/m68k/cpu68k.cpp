// MC68000/CPU32 core: the decoder's frame, memory access, the operand reader
// and writer, the text writers and exception processing.
#include "cpu68k.h"
#include "cpu68k_internal.h"
#include "vp_host.h"

#include <cstdio>
#include <cstring>

namespace m68k {

namespace {

// The text of one instruction. Appends stop one short of the end, so the
// buffer can never overrun and always has room for the terminator.
constexpr int textCapacity = 512;
// Shared by the text writers below. disass_index is the next free position; decode resets it to 0
// before each instruction and adds the terminator afterwards.
char disass_ptr[textCapacity + 64];
int disass_index = 0;

// Bit 15 of the extension word picks An over Dn, bits 14-12 the register, bit 11 the whole long
// word over the sign-extended low word, bits 10-9 the scale. With ext 2400 and D2 = 0001FFFE the
// low word gives -2, which the CPU32 scales by 4 to -8; the MC68000 keeps -2.
inline uint32_t indexValue(const Cpu68k* s, uint16_t ext)
{
    const int reg = (ext >> 12) & 7;
    const uint32_t r = (ext & 0x8000) ? s->a[reg] : s->d[reg];
    uint32_t index = (ext & 0x0800) ? r : signExtend(r, 2);
    if (s->cpu32)
        index <<= (ext >> 9) & 3;
    return index;
}

// Address from a full-format extension word (CPU32); base is An or, for the
// PC form, the address of the extension word.
uint32_t get_full(Step& m, uint32_t base, uint16_t ext)
{
    Cpu68k* s = m.s;
    // Bit 6 suppresses the index, and bit 7, tested at the end, suppresses the base. The base
    // displacement must be fetched before the outer one, because the words follow the extension
    // word in that order.
    const uint32_t index = (ext & 0x40) ? 0 : indexValue(s, ext);
    uint32_t disp = 0;
    switch ((ext >> 4) & 3) {
    case 2: disp = signExtend(fetch(m, 2), 2); break;
    case 3: disp = fetch(m, 4); break;
    default: break;
    }
    // Outer displacements are fetched so the instruction's length is right;
    // memory indirection itself is not carried out.
    if (ext & 3) {
        if ((ext & 3) == 2)
            fetch(m, 2);
        else if ((ext & 3) == 3)
            fetch(m, 4);
    }
    if (ext & 0x80)
        return disp + index;
    return base + disp + index;
}

// Address of a memory mode; false for modes without one.
bool resolve(Step& m, int mode, int reg, int size, uint32_t* address)
{
    // Modes 5 and up consume extension words through fetch, so this may run once per operand, and
    // operands must be resolved in the order their words stand in the instruction.
    Cpu68k* s = m.s;
    switch (mode) {
    case 2: *address = s->a[reg]; return true;
    case 3: *address = s->a[reg]; return true;
    case 4: *address = s->a[reg] - size; return true;
    case 5: *address = s->a[reg] + signExtend(fetch(m, 2), 2); return true;
    case 6: {
        const uint16_t ext = static_cast<uint16_t>(fetch(m, 2));
        if (ext & 0x100)
            *address = get_full(m, s->a[reg], ext);
        else
            *address = s->a[reg] + signExtend(ext, 1) + indexValue(s, ext);
        return true;
    }
    case 7:
        switch (reg) {
        // The short address is sign-extended: 8000 means FFFF8000, so the form reaches the lowest
        // and the highest 32 KB.
        case 0: *address = signExtend(fetch(m, 2), 2); return true;
        case 1: *address = fetch(m, 4); return true;
        // During a run pc still holds the instruction's own address here, since executeAt adds the
        // length after the handler returns.
        case 2: *address = s->pc + 2 + signExtend(fetch(m, 2), 2); return true;
        case 3: {
            // Taken before fetch moves fetch_pc on, because the full format counts from the
            // extension word itself.
            const uint32_t extAt = s->fetch_pc;
            const uint16_t ext = static_cast<uint16_t>(fetch(m, 2));
            if (ext & 0x100)
                *address = get_full(m, extAt, ext);
            else
                *address = s->pc + 2 + signExtend(ext, 1) + indexValue(s, ext);
            return true;
        }
        default: return false;
        }
    default: return false;
    }
}

// The byte step of (An)+ and -(An): the stack pointer stays even.
inline int stepOf(int reg, int size) { return (size == 1 && reg == 7) ? 2 : size; }

} // namespace

// Leaves the value in `operand` and, for a memory mode, its address in `ea`, so that a handler can
// modify the value and write it back to the same place. With ea_resolved set it stops at the
// address and reads no operand. On false, `operand` holds nothing new and the handler must give
// up.
bool get_ea(Step& m, int mode, int reg, int size)
{
    Cpu68k* s = m.s;
    uint32_t address;
    switch (mode) {
    case 0:
    case 1:
        // A register has no address: asked for one, the reader fails as for
        // the modes an instruction cannot use, rather than leave the address
        // of an earlier operand in `ea`.
        if (s->ea_resolved)
            return false;
        s->operand = mode == 0 ? s->d[reg] : s->a[reg];
        break;
    case 3:
    case 4: {
        // The address alone is wanted, so An is given as it stands and is not stepped, even for
        // -(An); any stepping is left to the caller.
        if (s->ea_resolved) {
            s->ea = s->a[reg];
            return true;
        }
        const int step = stepOf(reg, size);
        address = mode == 3 ? s->a[reg] : s->a[reg] - step;
        // The decrement is stored before the read and stays if the read fails, while (An)+ below
        // steps after a successful read. A byte read through -(A7) with A7 = 1000 uses address
        // 0FFE. m68kSetA keeps ssp or usp equal to A7.
        if (mode == 4)
            m68kSetA(s, reg, address);
        s->ea = address;
        uint32_t value;
        if (!memRead(m.rec, s, address, &value, size))
            return false;
        s->operand = value;
        if (mode == 3)
            m68kSetA(s, reg, address + step);
        break;
    }
    case 7:
        if (reg == 4) {
            if (s->ea_resolved)
                return false;
            // A byte immediate still occupies a full word, with the value in its low half, so two
            // bytes are fetched for size 1 as well.
            s->operand = fetch(m, size == 4 ? 4 : 2);
            break;
        }
        [[fallthrough]];
    default: {
        if (!resolve(m, mode, reg, size, &address))
            return false;
        // Stored before the read, so the address-only call can return here and a later write can
        // reuse it.
        s->ea = address;
        if (s->ea_resolved)
            return true;
        uint32_t value;
        if (!memRead(m.rec, s, address, &value, size))
            return false;
        s->operand = value;
        break;
    }
    }
    // Negative values are widened to 32 bits, but the upper bits are not cleared otherwise. For a
    // word, D0 = 1234F678 gives FFFFF678, while 12345678 stays as it is, so users of `operand`
    // must mask by size, as the flag helpers and put_ea do.
    if (size != 4 && (s->operand & signBit(size)))
        s->operand = signExtend(s->operand, size);
    return true;
}

// Stores the low `size` bytes of `operand`. A handler that has already read the same operand sets
// ea_resolved first; otherwise the extension words would be fetched twice and An stepped twice.
bool put_ea(Step& m, int mode, int reg, int size)
{
    Cpu68k* s = m.s;
    switch (mode) {
    case 0: {
        // The rest of the data register is kept: writing byte AB to D0 = 12345678 gives 123456AB.
        const uint32_t mask = sizeMask(size);
        s->d[reg] = (s->d[reg] & ~mask) | (s->operand & mask);
        return true;
    }
    case 1:
        // Address registers have no byte form: the write is dropped yet counts as done. A word is
        // sign-extended and replaces the whole register.
        if (size == 1)
            return true;
        m68kSetA(s, reg, size == 2 ? signExtend(s->operand, 2) : s->operand);
        return true;
    default: break;
    }
    if (s->ea_resolved) {
        // Mode 7 beyond the two absolute forms is PC-relative or immediate, which cannot be a
        // destination.
        if (mode == 7 && reg > 1)
            return false;
        return memWrite(m.rec, s, s->ea, s->operand, size);
    }
    if (mode == 3 || mode == 4) {
        const int step = stepOf(reg, size);
        uint32_t address = mode == 3 ? s->a[reg] : s->a[reg] - step;
        if (mode == 4)
            m68kSetA(s, reg, address);
        s->ea = address;
        // As in the reader, a failed write keeps the decrement of -(An) but withholds the
        // increment of (An)+.
        if (!memWrite(m.rec, s, address, s->operand, size))
            return false;
        if (mode == 3)
            m68kSetA(s, reg, address + step);
        return true;
    }
    // Refused before resolve, so no extension word of the refused operand is consumed.
    if (mode == 7 && reg > 1)
        return false;
    uint32_t address;
    if (!resolve(m, mode, reg, size, &address))
        return false;
    s->ea = address;
    return memWrite(m.rec, s, address, s->operand, size);
}

void skip_ea(Step& m, int mode, int reg, int size)
{
    if (mode == 7 && reg == 4) {
        m.s->fetch_pc += size == 4 ? 4 : 2;
        return;
    }
    uint32_t address;
    // Modes below 5 have no extension words. For the others resolve is run for its advance of
    // fetch_pc and the address is dropped; the length of a full-format operand is known only from
    // its extension word.
    if (mode >= 5)
        resolve(m, mode, reg, size, &address);
}

bool supervisor(Step& m)
{
    if (m.s->sr & srS)
        return true;
    // For vector 8 the frame holds the address of the refused instruction itself. The caller must
    // return at once on false, because pc may already point at the handler.
    exception_m68k(m.rec, 8);
    return false;
}

// ---- text ---------------------------------------------------------------------------

void putc(char c)
{
    // Characters past the limit are dropped. The index can reach 574 at most in a buffer of 576
    // bytes, which leaves the terminator its place.
    if (disass_index < textCapacity + 62)
        disass_ptr[disass_index++] = c;
}

void putd(const char* text)
{
    // Tested on entry alone; within the text putc's own limit holds. It also keeps the padding
    // below, for the short texts used here, well away from 574, where the index stops moving and
    // the loop could not end.
    if (disass_index >= textCapacity)
        return;
    for (; *text; ++text) {
        if (*text == '\t') {
            // A tab pads to the next multiple of ten: after MOVE.L, six characters, it adds four
            // blanks. An index already on a multiple adds none.
            while (disass_index % 10)
                putc(' ');
        } else {
            putc(*text);
        }
    }
}

void puthex(uint32_t v)
{
    if (disass_index >= textCapacity)
        return;
    char digits[9];
    int n = 0;
    // Digits come out lowest first and are written backwards: 1A0 is collected as 0, A, 1. The
    // test at the end makes zero print as one digit, and 32 bits need at most eight.
    do {
        digits[n++] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v);
    while (n)
        putc(digits[--n]);
}

void putdreg(int n)
{
    putc('D');
    putc(static_cast<char>('0' + (n & 7)));
}

void putareg(int n)
{
    putc('A');
    putc(static_cast<char>('0' + (n & 7)));
}

void putreg(int n)
{
    if (n & 8)
        putareg(n);
    else
        putdreg(n);
}

void putsize(int size)
{
    putc('.');
    putc(size == 1 ? 'B' : size == 2 ? 'W' : 'L');
}

void putsized(const char* mnemonic, int size)
{
    putd(mnemonic);
    putsize(size);
    putd("\t");
}

// Bit 0 is D0 and bit 15 is A7. Registers are listed singly, not as ranges: 0103 gives D0/D1/A0,
// and an empty mask writes nothing.
void put_smask(uint16_t mask)
{
    bool first = true;
    for (int i = 0; i < 16; ++i) {
        if (!(mask & (1u << i)))
            continue;
        if (!first)
            putc('/');
        first = false;
        putreg(i);
    }
}

// For masks stored in reverse, with bit 0 for A7 and bit 15 for D0, as MOVEM to -(An) has them.
// C000 turns into 0003 and prints D0/D1.
void put_rmask(uint16_t mask)
{
    uint16_t normal = 0;
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i))
            normal |= static_cast<uint16_t>(1u << (15 - i));
    put_smask(normal);
}

// The text side reads through decode_pc and leaves fetch_pc alone. The pointer advances even when
// the read fails, and the word is then FFFF.
uint16_t dword(Step& m)
{
    uint32_t value;
    simread(m.rec, m.s->decode_pc, &value, 2);
    m.s->decode_pc += 2;
    return static_cast<uint16_t>(value);
}

uint32_t dlong(Step& m)
{
    // Read in a statement of its own, because the order of two calls within one expression is not
    // fixed and the high word comes first.
    uint32_t high = dword(m);
    return high << 16 | dword(m);
}

namespace {

void putindex(uint16_t ext)
{
    putc((ext & 0x8000) ? 'A' : 'D');
    putc(static_cast<char>('0' + ((ext >> 12) & 7)));
    putd((ext & 0x0800) ? ".L" : ".W");
}

// Full-format operand text (CPU32); base is the extension word's address for
// the PC form.
void printfull(Step& m, int reg, uint16_t ext, bool pcForm, uint32_t extAt)
{
    const int iis = ext & 7;
    const bool indirect = iis != 0;
    putd(indirect ? "([" : "(");
    // Position just after the opening bracket. If the index has moved since, something was written
    // and the next part needs a comma; with no displacement and the base suppressed, the index
    // comes first without one.
    const int mark = disass_index;
    const int bdSize = (ext >> 4) & 3;
    if (bdSize == 2) {
        uint32_t w = dword(m);
        putc('$');
        puthex(pcForm ? ((w + extAt) & 0xFFFF) : w);
    } else if (bdSize == 3) {
        uint32_t l = dlong(m);
        putc('$');
        puthex(pcForm ? l + extAt : l);
    }
    const bool bs = ext & 0x80;
    if (!bs || pcForm) {
        if (disass_index != mark)
            putc(',');
        if (pcForm)
            putd(bs ? "ZPC" : "PC");
        else
            putareg(reg);
    }
    if (!(ext & 0x40)) {
        if (indirect && !(iis & 4))
            putc(']');
        if (disass_index != mark)
            putc(',');
        putindex(ext);
        putc('*');
        putc("1248"[(ext >> 9) & 3]);
        if (indirect && (iis & 4))
            putc(']');
    } else if (indirect) {
        putc(']');
    }
    // These words have to be read here just as get_full fetches them, since the instruction's
    // length in the text view is where decode_pc ends.
    if (indirect) {
        if ((iis & 3) == 2) {
            putd(",$");
            puthex(dword(m));
        } else if ((iis & 3) == 3) {
            putd(",$");
            puthex(dlong(m));
        }
    }
    putc(')');
}

} // namespace

// Text counterpart of get_ea and put_ea. It must consume exactly the operand's extension words, or
// the following operand and the reported length would be off. The size matters for immediates
// alone.
void printea(Step& m, int mode, int reg, int size)
{
    Cpu68k* s = m.s;
    switch (mode) {
    case 0: putdreg(reg); return;
    case 1: putareg(reg); return;
    case 2: putc('('); putareg(reg); putc(')'); return;
    case 3: putc('('); putareg(reg); putd(")+"); return;
    case 4: putd("-("); putareg(reg); putc(')'); return;
    case 5:
        putd("($");
        // The displacement is shown as its raw word, so -4 appears as $FFFC.
        puthex(dword(m));
        putc(',');
        putareg(reg);
        putc(')');
        return;
    case 6: {
        const uint32_t extAt = s->decode_pc;
        const uint16_t ext = dword(m);
        if (ext & 0x100) {
            if (!s->cpu32) {
                // The MC68000 has no full format. Clearing `valid` makes m68kInstruction discard
                // the text written so far and show the word as data.
                s->valid = 0;
                return;
            }
            printfull(m, reg, ext, false, extAt);
            return;
        }
        putc('(');
        const uint8_t disp = static_cast<uint8_t>(ext);
        // The displacement byte is hexadecimal without a sign; up to 9 it reads the same in
        // decimal and goes without the dollar sign.
        if (disp > 9)
            putc('$');
        puthex(disp);
        putc(',');
        putareg(reg);
        putc(',');
        putindex(ext);
        putc('*');
        putc("1248"[(ext >> 9) & 3]);
        putc(')');
        return;
    }
    default: break;
    }
    switch (reg) {
    case 0:
        putd("($");
        puthex(dword(m));
        putd(").W");
        return;
    case 1:
        putd("($");
        puthex(dlong(m));
        putd(").L");
        return;
    case 2: {
        const uint32_t extAt = s->decode_pc;
        // Shows the target instead of the displacement: FFFE in an extension word at 1002 gives
        // 1000. This equals the address the executor uses when the word is the instruction's first
        // extension word.
        const uint32_t target = extAt + signExtend(dword(m), 2);
        putd("($");
        puthex(target);
        putd(",PC)");
        return;
    }
    case 3: {
        const uint32_t extAt = s->decode_pc;
        const uint16_t ext = dword(m);
        if (ext & 0x100) {
            if (!s->cpu32) {
                s->valid = 0;
                return;
            }
            printfull(m, reg, ext, true, extAt);
            return;
        }
        putd("($");
        puthex(extAt + signExtend(ext, 1));
        putd(",PC,");
        putindex(ext);
        const int scale = (ext >> 9) & 3;
        // The scale is shown where indexValue applies it, on the CPU32; a scale of 1 is left out.
        if (s->cpu32 && scale) {
            putc('*');
            putc("1248"[scale]);
        }
        putc(')');
        return;
    }
    case 4:
        putd("#$");
        puthex(size == 4 ? dlong(m) : dword(m));
        return;
    default: s->valid = 0; return;
    }
}

// Indexed by condition number in the order of checkCond. Entries 0 and 1 differ between the
// tables: for branches they form BRA and BSR, for DBcc the plain true and false conditions.
const char* const bcondText[16] = {"RA", "SR", "HI", "LS", "CC", "CS", "NE", "EQ",
                                   "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
const char* const dbcondText[16] = {"T", "F", "HI", "LS", "CC", "CS", "NE", "EQ",
                                    "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};

} // namespace m68k

using namespace m68k;

// ---- memory ----------------------------------------------------------------------------

int32_t simread(vPlatform* record, uint32_t address, uint32_t* value, int32_t size)
{
    return memRead(record, cpu68kState(record), address, value, size);
}

int32_t simwrite(vPlatform* record, uint32_t address, uint32_t value, int32_t size)
{
    return memWrite(record, cpu68kState(record), address, value, size);
}

int32_t m68kCheckCond(uint16_t sr, int32_t condition) { return checkCond(sr, condition) ? 1 : 0; }

// ---- exceptions ------------------------------------------------------------------------------

namespace {

void reason(int32_t vector, char* out, size_t size)
{
    const char* text = nullptr;
    switch (vector) {
    case 2: text = "Bus Error"; break;
    case 3: text = "Address Error"; break;
    case 4: text = "Illegal Instruction"; break;
    case 5: text = "Divide by Zero Exception"; break;
    case 6: text = "CHK/CHK2 instruction trap"; break;
    case 7: text = "Conditional instruction trap"; break;
    case 8: text = "Privilege Violation"; break;
    case 9: text = "Trace trap"; break;
    case 10: text = "A-Line Trap"; break;
    case 11: text = "F-Line Trap"; break;
    case 14: text = "Format Error"; break;
    default: break;
    }
    // Numbered vectors are turned into their level or trap number: 26 is interrupt level 2, 33 is
    // TRAP 1.
    if (text)
        std::snprintf(out, size, "%s", text);
    else if (vector >= 25 && vector <= 31)
        std::snprintf(out, size, "Interrupt at level %d", vector - 24);
    else if (vector >= 32 && vector <= 47)
        std::snprintf(out, size, "TRAP %d instruction", vector - 32);
    else
        std::snprintf(out, size, "Unknown exception");
}

// Moves a[7] directly, without m68kSetA, because SR may still show user mode at this point and usp
// would be overwritten. exception_m68k copies the final value to ssp.
bool pushes(vPlatform* record, Cpu68k* s, uint32_t value, int size)
{
    s->a[7] -= size;
    return simwrite(record, s->a[7], value, size) != 0;
}

} // namespace

namespace {
// Set while the text side decodes: reading an instruction's words for its
// text never raises an exception.
bool decoding = false;
} // namespace

// The order matters: choose the return address, switch to the supervisor stack, push the frame
// with the old SR, and only then change SR and load pc from the vector table. A failed push ends
// the entry before SR and pc are touched.
void exception_m68k(vPlatform* record, int32_t vector)
{
    Cpu68k* s = cpu68kState(record);
    if (decoding)
        return;
    if (record->catch_mode) {
        vpCTargetHalt();
        char why[64], text[128];
        reason(vector, why, sizeof why);
        std::snprintf(text, sizeof text, "Exception at: 0x%8.8X, %s", s->inst_pc, why);
        SimMessage(text, "Exception Handler");
        // A nonzero pc_changed stops executeAt from adding the length, which keeps pc on the
        // instruction; clearing trace_ok prevents a second report for the trace.
        s->pc_changed = 1;
        s->trace_ok = 0;
        return;
    }
    uint32_t stacked;
    // Traps resume after the instruction, so its extension words must have been fetched before the
    // handler raises one; TRAP at 1000 stacks 1002. For a trace pc has already advanced. The
    // remaining vectors stack the instruction's own address.
    if (vector == 5 || vector == 6 || vector == 7 || (vector >= 32 && vector <= 47))
        stacked = s->fetch_pc;
    else if (vector == 9)
        stacked = s->pc;
    else
        stacked = s->inst_pc;
    if (!(s->sr & srS)) {
        s->usp = s->a[7];
        s->a[7] = s->ssp;
    }
    // Pushed from the highest address down. With A7 = 2000 and vector 5 the CPU32 puts the
    // instruction's address at 1FFC, the vector at 1FFA, the PC at 1FF6 and SR at 1FF4.
    if (s->cpu32) {
        if ((vector == 5 || vector == 6 || vector == 9) && !pushes(record, s, s->inst_pc, 4))
            return;
        if (!pushes(record, s, static_cast<uint32_t>(vector), 2))
            return;
    }
    if (!pushes(record, s, stacked, 4) || !pushes(record, s, s->sr, 2))
        return;
    s->sr = static_cast<uint16_t>((s->sr & ~srT1) | srS);
    uint32_t handler;
    // Each table entry is four bytes, so with VBR = 0 vector 8 is read from address 20 hex. If the
    // read fails, pc becomes FFFFFFFF.
    simread(record, s->vbr + 4u * static_cast<uint32_t>(vector), &handler, 4);
    s->pc = handler;
    // Counted up instead of set, because memRead and memWrite notice an exception raised during an
    // access by comparing this field with its earlier value.
    s->pc_changed++;
    s->ssp = s->a[7];
}

void UnimpInstruction(vPlatform* record, const char* name)
{
    // Neither pc nor pc_changed is touched, so executeAt still steps past the instruction after
    // the report.
    Cpu68k* s = cpu68kState(record);
    vpCTargetHalt();
    record->break_hit = 1;
    char text[128];
    std::snprintf(text, sizeof text, "Unimplemented instruction '%s' at: 0x%8.8X, ", name, s->pc);
    SimMessage(text, "Exception Handler");
}

// ---- the decoder --------------------------------------------------------------------------------

namespace {

// The execution side of the decoder alone: what a run does per instruction.
inline int32_t executeAt(uint32_t address, Cpu68k* s, vPlatform* record)
{
    // These fields are reset for each instruction because the handlers and the memory helpers
    // change them and the steps after the handler test them.
    s->inst_pc = address;
    s->pc_changed = 0;
    s->valid = 1;
    s->ea_resolved = 0;
    s->trace_ok = 1;
    uint32_t word;
    // The result is not tested: a failed fetch leaves FFFF, which has its own entry in the table
    // like any other word.
    memRead(record, s, address, &word, 2);
    const uint16_t op = static_cast<uint16_t>(word);
    s->opcode = op;
    s->decode_pc = address + 2;
    s->fetch_pc = address + 2;
    Step m{record, s, true, false};
    opcodeTable[op](m);
    int32_t result;
    if (s->pc_changed) {
        result = 1;
    } else {
        // The length is what the handler fetched, also when it gave up early. An instruction word
        // followed by a long immediate gives 6.
        result = static_cast<int32_t>(s->fetch_pc - s->inst_pc);
        s->pc += static_cast<uint32_t>(result);
    }
    // Comes after pc has advanced, since vector 9 stacks pc. SR is taken as the instruction left
    // it: one that sets T1 is itself traced, and one that took an exception is not traced through
    // T1, which the entry cleared.
    if (s->trace_ok && (s->sr & (srT1 | srT0))) {
        if (s->sr & srT1)
            exception_m68k(record, 9);
        else if (s->pc_changed && s->cpu32)
            exception_m68k(record, 9);
    }
    return result;
}

} // namespace

int32_t m68kInstruction(uint32_t address, int execute, int /*disassemble*/, Cpu68k* s, vPlatform* record)
{
    if (execute)
        return executeAt(address, s, record);
    s->inst_pc = address;
    s->decode_pc = address;
    s->pc_changed = 0;
    s->valid = 1;
    s->ea_resolved = 0;
    s->trace_ok = 1;
    uint32_t word;
    memRead(record, s, address, &word, 2);
    const uint16_t op = static_cast<uint16_t>(word);
    s->decode_pc = address + 2;
    s->opcode = op;
    s->fetch_pc = address + 2;

    // Remembered so that the text of a word found invalid halfway through can be cut off again.
    const int textStart = disass_index;
    Step m{record, s, false, true};
    opcodeTable[op](m);
    // A handler consumes words through decode_pc on this side, so the length comes from there and
    // not from fetch_pc.
    if (s->valid)
        return static_cast<int32_t>(s->decode_pc - s->inst_pc);
    disass_index = textStart;
    putd("DC.W\t$");
    puthex(op);
    s->decode_pc = s->inst_pc;
    return 2;
}

namespace {

int32_t instruction(vPlatform* record)
{
    Cpu68k* s = cpu68kState(record);
    // The test comes before execution, so pc stays on the break address; going on from there needs
    // ignore_breaks set or the break cleared. pc is widened, so a goto address above 32 bits
    // matches nothing.
    if (!record->ignore_breaks && record->goto_break && static_cast<uint64_t>(s->pc) == record->goto_address) {
        record->break_hit = 1;
        return 1;
    }
    return executeAt(s->pc, s, record);
}

int32_t decode(vPlatform* record, uint64_t address, char* text, int32_t size)
{
    Cpu68k* s = cpu68kState(record);
    // The text side never changes the state the executor relies on.
    const uint32_t fetchPc = s->fetch_pc, instPc = s->inst_pc;
    const uint16_t opcode = s->opcode;
    disass_index = 0;
    s->decode_pc = static_cast<uint32_t>(address);
    const uint8_t pcChanged = s->pc_changed;
    // Must enclose the whole decoding: reading words may make a board raise an address error,
    // which would otherwise push a frame and change pc just for showing text.
    decoding = true;
    const int32_t length = m68kInstruction(static_cast<uint32_t>(address), 0, 1, s, record);
    decoding = false;
    s->pc_changed = pcChanged;
    if (disass_index > textCapacity + 63)
        disass_index = textCapacity + 63;
    disass_ptr[disass_index] = '\0';
    if (size > 0 && text) {
        // The copy is cut to leave room for the terminator: a size of 8 takes at most seven
        // characters.
        const int32_t n = disass_index < size - 1 ? disass_index : size - 1;
        std::memcpy(text, disass_ptr, static_cast<size_t>(n));
        text[n] = '\0';
    }
    s->fetch_pc = fetchPc;
    s->inst_pc = instPc;
    s->opcode = opcode;
    return length;
}

// Its constructor fills the handler table during static initialisation, before main. The order
// between source files is not fixed, so no other static initialiser may run or decode an
// instruction.
struct TableBuilder {
    TableBuilder() { buildOpcodeTable(); }
} tableBuilder;

} // namespace

// Both boards share one path; the processor is told apart by `cpu32` in the state, not by the
// entry point.
int32_t skerry_Instruction(vPlatform* record) { return instruction(record); }
int32_t brae_Instruction(vPlatform* record) { return instruction(record); }
int32_t skerry_Decode(vPlatform* record, uint64_t address, char* text, int32_t size)
{
    return decode(record, address, text, size);
}
int32_t brae_Decode(vPlatform* record, uint64_t address, char* text, int32_t size)
{
    return decode(record, address, text, size);
}
