// Code emission and the operand encoding helpers of the targets.
//
// Pass 1 only advances the location counter; pass 2 hands every byte to the
// S-record writer and keeps a copy of the line's bytes for the listing.
#include "as_core.h"

namespace {

// The last byte emitted was the last address of the address space; the
// location counter has passed its end (for a 32-bit space it has wrapped to 0).
bool pastEnd = false;

// The data bytes of one run are bounded (more than the memory of any board),
// so that one reservation cannot fill the disk with zero records.
constexpr uint32_t MaxOutputBytes = 16u << 20;
uint32_t outputBytes = 0; // emitted in this pass

void record(int32_t byte)
{
    if (code_i < 120)
        Code[code_i++] = static_cast<uint8_t>(byte);
}

// False, with the error, when count bytes at LC would not all lie inside the
// back end's address space or would take the run's output past its bound;
// the location counter then moves on without writing them, in both passes
// alike.
bool fits(uint32_t count)
{
    const uint64_t last = static_cast<uint64_t>(LC) + count - 1;
    if (pastEnd || last > backend->lastAddress) {
        if (last > backend->lastAddress)
            vpError("Code at $%X passes the end of the address space ($%X)", LC, backend->lastAddress);
        else
            vpError("Code passes the end of the address space ($%X)", backend->lastAddress);
        LC += count;
        return false;
    }
    if (count > MaxOutputBytes - outputBytes) {
        Error("Output larger than 16 MiB");
        LC += count;
        return false;
    }
    outputBytes += count;
    if (last == backend->lastAddress)
        pastEnd = true;
    return true;
}

} // namespace

void resetAddressCheck() { pastEnd = false; }

void resetOutputCount() { outputBytes = 0; }

void ebyte(int32_t value)
{
    if (!fits(1))
        return;
    if (!Pass2) {
        ++LC;
        return;
    }
    Byte_Extension = 1;
    record(value);
    outcode(value & 0xFF);
}

void ecode(int32_t value)
{
    if (backend->wordCode && (LC & 1)) {
        Error("(F1011) Bad Alignment, can't continue");
        return;
    }
    if (!fits(2))
        return;
    if (!Pass2) {
        LC += 2;
        return;
    }
    if (code_i < 120) {
        Code[code_i++] = static_cast<uint8_t>(value >> 8);
        Code[code_i++] = static_cast<uint8_t>(value);
    }
    outcode((value >> 8) & 0xFF);
    outcode(value & 0xFF);
}

void elong(int32_t value)
{
    if (!fits(4))
        return;
    if (!Pass2) {
        LC += 4;
        return;
    }
    if (code_i <= 120) {
        Code[code_i++] = static_cast<uint8_t>(value >> 24);
        Code[code_i++] = static_cast<uint8_t>(value >> 16);
        Code[code_i++] = static_cast<uint8_t>(value >> 8);
        Code[code_i++] = static_cast<uint8_t>(value);
    }
    outcode((value >> 24) & 0xFF);
    outcode((value >> 16) & 0xFF);
    outcode((value >> 8) & 0xFF);
    outcode(value & 0xFF);
}

// Reserved storage: zero bytes in the file, one zero byte in the listing.
void emitZeros(uint32_t count)
{
    if (!fits(count))
        return;
    if (!Pass2) {
        LC += count;
        return;
    }
    Byte_Extension = 1;
    record(0);
    for (uint32_t i = 0; i < count; ++i)
        outcode(0);
}

int checkopsize(int32_t value, int size)
{
    uint32_t v = static_cast<uint32_t>(value);
    switch (size) {
    case 1: return (v >= 256 && v < 0xFFFFFF80u) ? 1 : 0;
    case 2: return (v > 0xFFFF && v < 0xFFFF8000u) ? 1 : 0;
    case 4: return 0;
    default:
        Error("(F1017)");
        return -1;
    }
}

int getopsize(const AsOperand* op)
{
    if (op->forward_count)
        return 32;
    int64_t v = op->value;
    if (op->pcrel)
        v = static_cast<int32_t>(static_cast<uint32_t>(op->value) - static_cast<uint32_t>(dotLC));
    if (v >= -16 && v <= 15)
        return 5;
    if (v >= -128 && v <= 127)
        return 8;
    if (v >= -256 && v <= 255)
        return 9;
    if (v >= -32768 && v <= 65535)
        return 16;
    return 32;
}

int make_abs(AsOperand* op, int size)
{
    if (!Pass2) {
        if (size != 1 && size != 2 && size != 4)
            return -1;
        LC += static_cast<uint32_t>(size);
        return 0;
    }
    int result = 0;
    switch (size) {
    case 1:
        if (checkopsize(op->value, 1) && (backend->wordCode || (op->mode & 0xE0) != 0xE0)) {
            Error("Word sized operand/data truncated");
            result = -1;
        }
        ebyte(op->value);
        return result;
    case 2:
        if (checkopsize(op->value, 2)) {
            Error("Word sized operand/data truncated");
            result = -1;
        }
        if (backend->wordCode) {
            ecode(op->value);
        } else {
            ebyte(op->value >> 8);
            ebyte(op->value);
        }
        return result;
    case 4:
        ecode(op->value >> 16);
        ecode(op->value);
        return 0;
    default:
        return -1;
    }
}

int make_PCREL8(AsOperand* op)
{
    if (backend->wordCode) {
        int32_t d = wrapSub(op->value, dotLC);
        if (d < -126 || d > 129)
            Error("8-bit displacement truncated");
        if (d == 2) {
            Error("Short branch displacement is zero");
            LC += 2;
            return -1;
        }
        int32_t word = (mp->opcode & 0xFF00) | (wrapSub(d, 2) & 0xFF);
        ecode(word);
        return 0;
    }
    int32_t d = wrapSub(wrapSub(op->target, dotLC), 2);
    int result = 0;
    if (d < -128 || d > 127) {
        Error("8-bit displacement truncated");
        result = -1;
    }
    ebyte(d);
    return result;
}

int make_PCREL16(AsOperand* op)
{
    if (backend->wordCode) {
        ecode(mp->opcode);
        int32_t d = wrapSub(wrapSub(op->value, dotLC), 2);
        ecode(d);
        if (d < -32768 || d > 32767) {
            Error("Displacement (16-bits) truncated");
            return -1;
        }
        return 0;
    }
    int32_t d = wrapSub(wrapSub(op->target, dotLC), 2);
    ebyte(d >> 8);
    ebyte(d);
    return 0;
}

int make_PCREL32(AsOperand* op)
{
    if (backend->wordCode)
        ecode(mp->opcode);
    int32_t d = wrapSub(wrapSub(op->target, dotLC), 2);
    ecode(d >> 16);
    ecode(d);
    return 0;
}

int make_rel(AsOperand* op, int size)
{
    if (!Pass2) {
        if (backend->wordCode) {
            switch (size) {
            case 1: LC += 2; return 0;
            case 2: LC += 4; return 0;
            case 4: LC += 6; return 0;
            default: return -1;
            }
        }
        switch (size) {
        case 1: LC += 1; return 0;
        case 2: LC += 2; return 0;
        default: return -1;
        }
    }
    switch (size) {
    case 1: return make_PCREL8(op);
    case 2: return make_PCREL16(op);
    case 4: return make_PCREL32(op);
    default:
        Error("Internal: 'make_rel' called with unreasonable size");
        return -1;
    }
}

int do_pcrel8(AsOperand* op, int32_t adjustment)
{
    if (!Pass2) {
        LC += 1;
        return 0;
    }
    int32_t d = wrapSub(wrapSub(op->target, adjustment), dotLC);
    int result = 0;
    if (d < -128 || d > 127) {
        Error("8-bit displacement truncated");
        result = -1;
    }
    ebyte(d);
    return result;
}

int do_pcrel16(AsOperand* op, int32_t adjustment)
{
    if (!Pass2) {
        LC += 2;
        return 0;
    }
    int32_t d = wrapSub(wrapSub(op->target, adjustment), dotLC);
    ebyte(d >> 8);
    ebyte(d);
    return 0;
}
