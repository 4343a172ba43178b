/*
 * Divides the module's offsets between port A, port B and a set of plain storage registers. A
 * device byte enters through inputSim40PortA and shows up in port A reads on the pins set as
 * inputs. A program write to port B is masked by direction and pin assignment into a latch, which
 * outputSim40PortB hands over once. The masks are applied at the moment of the access, so
 * direction and assignment have to be set up before the data write.
 */
#include "sim40.h"

// Port registers take only byte accesses: wider writes are ignored, wider
// reads deliver 0xFF.
void writeSim40PortA(uint8_t value, uint32_t offset, Sim40PortA* p, int32_t width)
{
    if (width != 1)
        return;
    switch (offset) {
    case 1:
        // A pin needs its bit set in both registers: value 0xFF with ddr 0xF0 and ppar1 0x3C
        // latches 0x30.
        p->latch = value & p->ddr & p->ppar1;
        p->output_pending = 1;
        break;
    case 3: p->ddr = value; break;
    case 5: p->ppar1 = value; break;
    case 7: p->ppar2 = value; break;
    default: break;
    }
}

void readSim40PortA(uint8_t* result, uint32_t offset, Sim40PortA* p, int32_t width)
{
    if (width != 1) {
        *result = 0xFF;
        return;
    }
    switch (offset) {
    case 1: *result = static_cast<uint8_t>((p->ddr & p->ppar1) | (~p->ddr & p->input)); break;
    case 3: *result = p->ddr; break;
    case 5: *result = p->ppar1; break;
    case 7: *result = p->ppar2; break;
    default: break;
    }
}

void writeSim40PortB(uint8_t value, uint32_t offset, Sim40PortB* p, int32_t width)
{
    if (width != 1)
        return;
    switch (offset) {
    // Both offsets reach the same latch.
    case 1:
    case 3:
        // The assignment mask is inverted compared with port A: a set ppar bit withholds the pin.
        // Value 0xFF with ddr 0x0F and ppar 0xFC latches 0x03. After a reset ppar is 0xFF, so a
        // write latches 0 yet still counts as an output.
        p->latch = value & p->ddr & static_cast<uint8_t>(~p->ppar);
        p->output_pending = 1;
        break;
    case 5: p->ddr = value; break;
    case 7: p->ppar = value; break;
    default: break;
    }
}

void readSim40PortB(uint8_t* result, uint32_t offset, Sim40PortB* p, int32_t width)
{
    if (width != 1) {
        *result = 0xFF;
        return;
    }
    switch (offset) {
    case 1:
    case 3: *result = static_cast<uint8_t>((p->ddr & ~p->ppar) | (~p->ddr & p->input)); break;
    case 5: *result = p->ddr; break;
    case 7: *result = p->ppar; break;
    default: break;
    }
}

void writeSim40(uint8_t value, uint32_t offset, Sim40* s, int32_t width)
{
    // The port functions count from their own first register, hence the subtraction: 0x13 becomes
    // port A's offset 3, its ddr.
    if (offset >= 0x10 && offset < 0x18) {
        writeSim40PortA(value, offset - 0x10, &s->porta, width);
        return;
    }
    if (offset >= 0x18 && offset < 0x20) {
        writeSim40PortB(value, offset - 0x18, &s->portb, width);
        return;
    }
    // The width is not checked for these registers. The 16-bit fields hold the access's first byte
    // in their low half, and readSim40 gives that byte back.
    switch (offset) {
    case 0x00: s->mcr = value; break;
    case 0x04: s->syncr = value; break;
    case 0x06: s->avr = value; break;
    case 0x07: s->rsr = value; break;
    case 0x20: s->swiv = value; break;
    case 0x21: s->sypcr = value; break;
    case 0x22: s->picr = value; break;
    case 0x24: s->pitr = value; break;
    case 0x27: s->swsr = value; break;
    default: break;
    }
}

void readSim40(uint8_t* result, uint32_t offset, Sim40* s, int32_t width)
{
    if (offset >= 0x10 && offset < 0x18) {
        readSim40PortA(result, offset - 0x10, &s->porta, width);
        return;
    }
    if (offset >= 0x18 && offset < 0x20) {
        readSim40PortB(result, offset - 0x18, &s->portb, width);
        return;
    }
    switch (offset) {
    case 0x00: *result = static_cast<uint8_t>(s->mcr); break;
    case 0x04: *result = static_cast<uint8_t>(s->syncr); break;
    case 0x06: *result = s->avr; break;
    case 0x07: *result = s->rsr; break;
    case 0x20: *result = s->swiv; break;
    case 0x21: *result = s->sypcr; break;
    case 0x22: *result = static_cast<uint8_t>(s->picr); break;
    case 0x24: *result = static_cast<uint8_t>(s->pitr); break;
    case 0x27: *result = s->swsr; break;
    default: break;
    }
}

// Stored unmasked; direction is applied when the port is read, so a pin turned into an input later
// shows this byte without new input.
void inputSim40PortA(uint8_t byte, Sim40PortA* p) { p->input = byte; }

int32_t outputSim40PortB(uint8_t* result, Sim40PortB* p)
{
    // With nothing pending *result is left alone. Two program writes between calls yield only the
    // newer latch.
    if (!p->output_pending)
        return 0;
    *result = p->latch;
    p->output_pending = 0;
    return 1;
}

void resetSim40(Sim40* s)
{
    s->mcr = 0;
    s->syncr = 0;
    s->rsr = 0x08;
    s->avr = 0;
    s->sypcr = 0;
    s->swiv = 0x0F;
    s->picr = 0x000F;
    s->pitr = 0;
    s->swsr = 0;
    s->porta.ddr = 0;
    // With ddr 0 every pin is an input, so a port A read after reset returns the device's byte
    // unchanged.
    s->porta.ppar1 = 0xFF;
    s->porta.ppar2 = 0;
    s->porta.output_pending = 0;
    s->portb.ddr = 0;
    s->portb.ppar = 0xFF;
    // A byte written before the reset is no longer handed out, though the latch itself is not
    // cleared.
    s->portb.output_pending = 0;
}
