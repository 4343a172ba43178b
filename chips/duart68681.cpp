/*
 * Carries bytes between a program's register accesses and two serial channels. The register calls
 * choose a numbering from mode at each access, 2 for the MC68340 and any other value for the
 * MC68681, and both lead to the same helpers. A written byte waits in thr with TxRDY clear until
 * outputDuart68681 collects it; an arriving byte waits in rhr with RxRDY set until a data read
 * takes it. Those status bits are the whole handshake, with one byte held per direction. Both
 * directions are off after a reset, so a program must send enable commands before data can flow.
 */
#include "duart68681.h"

namespace {

// One byte carries three independent fields, so a single write can do several things: 0x15 points
// to MR1, enables the transmitter and enables the receiver. Field values without a case change
// nothing.
void command(uint8_t value, Duart68681Channel* ch)
{
    switch ((value >> 4) & 7) {
    case 1: ch->mr_pointer = 1; break;
    // The mask keeps the ready and empty bits in the low half, so a waiting byte survives an error
    // reset.
    case 4: ch->sr &= 0x0F; break; // reset error status: RB, FE, PE, OE
    default: break;
    }
    switch ((value >> 2) & 3) {
    case 1: ch->channel_enable |= duartTxEnabled; break;
    // Disabling leaves thr and TxRDY alone; a byte already waiting is held back until the
    // transmitter is enabled again.
    case 2: ch->channel_enable &= static_cast<uint8_t>(~duartTxEnabled); break;
    default: break;
    }
    switch (value & 3) {
    case 1: ch->channel_enable |= duartRxEnabled; break;
    case 2: ch->channel_enable &= static_cast<uint8_t>(~duartRxEnabled); break;
    default: break;
    }
}

// Channel B's bits in the shared isr are channel A's moved up by four.
uint8_t busyBit(int channel) { return channel ? 0x10 : 0x01; }
uint8_t receivedBit(int channel) { return channel ? 0x20 : 0x02; }

void transmit(uint8_t value, int channel, Duart68681* d)
{
    Duart68681Channel* ch = &d->ch[channel];
    if (!(ch->channel_enable & duartTxEnabled) || !(ch->sr & duartTxRDY))
        return; // busy or disabled: the byte is dropped
    d->isr |= busyBit(channel);
    // The cleared TxRDY both refuses a second write and tells outputDuart68681 that a byte is
    // waiting.
    ch->sr &= static_cast<uint8_t>(~(duartTxRDY | duartTxEMT));
    ch->thr = value;
}

uint8_t receive(int channel, Duart68681* d)
{
    Duart68681Channel* ch = &d->ch[channel];
    // With the receiver off or no new byte, the flags stay as they are and the last received byte
    // is returned again.
    if ((ch->channel_enable & duartRxEnabled) && (ch->sr & duartRxRDY)) {
        ch->sr &= static_cast<uint8_t>(~0x03);
        d->isr &= static_cast<uint8_t>(~receivedBit(channel));
    }
    return ch->rhr;
}

uint8_t* modeRegister(Duart68681Channel* ch)
{
    // The pointer clears itself on use, by a read as well as a write. After a reset, two writes to
    // register 0 fill mr1 and then mr2; later accesses stay on mr2 until command 1 sets the
    // pointer again.
    if (ch->mr_pointer) {
        ch->mr_pointer = 0;
        return &ch->mr1;
    }
    return &ch->mr2;
}

void write68681(uint8_t v, int reg, Duart68681* d)
{
    switch (reg) {
    case 0: *modeRegister(&d->ch[0]) = v; break;
    case 1: d->ch[0].csr = v; break;
    case 2: command(v, &d->ch[0]); break;
    case 3: transmit(v, 0, d); break;
    case 4: d->acr = v; break;
    case 5: d->imr = v; break;
    case 6: d->ctur = v; break;
    case 7: d->ctlr = v; break;
    case 8: *modeRegister(&d->ch[1]) = v; break;
    case 9: d->ch[1].csr = v; break;
    case 10: command(v, &d->ch[1]); break;
    case 11: transmit(v, 1, d); break;
    case 12: d->ivr = v; break;
    case 13: d->opcr = v; break;
    case 14: d->opset = v; break;
    case 15: d->opreset = v; break;
    default: break;
    }
}

void read68681(uint8_t* r, int reg, Duart68681* d)
{
    switch (reg) {
    case 0: *r = *modeRegister(&d->ch[0]); break;
    case 1: *r = d->ch[0].sr; break;
    case 2:
    case 3: *r = receive(0, d); break;
    case 5: *r = d->isr; break;
    case 4: case 6: case 7: case 13: case 14: case 15: *r = 0; break;
    case 8: *r = *modeRegister(&d->ch[1]); break;
    case 9: *r = d->ch[1].sr; break;
    case 11: *r = receive(1, d); break;
    case 12: *r = d->ivr; break;
    default: break;
    }
}

void write68340(uint8_t v, int reg, Duart68681* d)
{
    switch (reg) {
    case 0x00: d->mcr_high = v; break;
    case 0x01: d->mcr_low = v; break;
    case 0x04: d->ilr = v; break;
    case 0x05: d->ivr = v; break;
    // In this numbering mr1 and mr2 have their own write addresses, so the mode-register pointer
    // is not involved.
    case 0x10: d->ch[0].mr1 = v; break;
    case 0x11: d->ch[0].csr = v; break;
    case 0x12: command(v, &d->ch[0]); break;
    case 0x14: d->acr = v; break;
    case 0x15: d->ier = v; break;
    case 0x20: d->ch[0].mr2 = v; break;
    // These numbers all feed the one holding register, so of several bytes written in a row only
    // the first is accepted until it has been collected.
    case 0x13: case 0x16: case 0x17: case 0x18: case 0x19: case 0x1A: case 0x1B:
    case 0x1C: case 0x1D: case 0x1E: case 0x1F: case 0x21:
        transmit(v, 0, d);
        break;
    default: break;
    }
}

void read68340(uint8_t* r, int reg, Duart68681* d)
{
    switch (reg) {
    case 0x00: *r = d->mcr_high; break;
    case 0x01: *r = d->mcr_low; break;
    case 0x04: *r = d->ilr; break;
    case 0x05: *r = d->ivr; break;
    case 0x10: *r = d->ch[0].mr1; break;
    case 0x11: *r = d->ch[0].sr; break;
    case 0x14: *r = 0; break;
    case 0x15: *r = d->isr; break;
    case 0x02: case 0x12: case 0x13: case 0x16: case 0x17: case 0x18: case 0x19: case 0x1A:
    case 0x1B: case 0x1C: case 0x1D: case 0x1E: case 0x1F: case 0x20: case 0x21:
        *r = receive(0, d);
        break;
    default: break;
    }
}

} // namespace

void writeDuart68681(uint8_t value, int32_t reg, Duart68681* duart)
{
    if (duart->mode == 2)
        write68340(value, reg, duart);
    else
        write68681(value, reg, duart);
}

void readDuart68681(uint8_t* result, int32_t reg, Duart68681* duart)
{
    if (duart->mode == 2)
        read68340(result, reg, duart);
    else
        read68681(result, reg, duart);
}

void inputDuart68681(uint8_t byte, int32_t channel, Duart68681* d)
{
    if (channel < 0 || channel > 1)
        return;
    Duart68681Channel* ch = &d->ch[channel];
    // A disabled receiver drops the byte without recording an overrun.
    if (!(ch->channel_enable & duartRxEnabled))
        return;
    if (ch->sr & duartRxRDY) {
        ch->sr |= duartOE; // the earlier byte stays; this one is lost
        return;
    }
    ch->rhr = byte;
    d->isr |= receivedBit(channel);
    ch->sr |= duartRxRDY;
}

int32_t outputDuart68681(uint8_t* result, int32_t channel, Duart68681* d)
{
    if (channel < 0 || channel > 1)
        return 0;
    Duart68681Channel* ch = &d->ch[channel];
    // A set TxRDY means the holding register has nothing waiting.
    if (!(ch->channel_enable & duartTxEnabled) || (ch->sr & duartTxRDY))
        return 0;
    *result = ch->thr;
    // Setting TxRDY again hands the byte out only once and lets transmit accept the next.
    ch->sr |= duartTxRDY;
    d->isr &= static_cast<uint8_t>(~busyBit(channel));
    return 1;
}

// The chosen mode is kept, so the register numbering survives a reset; the holding registers and
// ivr also keep their contents.
void resetDuart68681(Duart68681* d)
{
    d->mcr_high = 0x00;
    d->mcr_low = 0x80;
    for (Duart68681Channel& ch : d->ch) {
        ch.mr1 = ch.mr2 = ch.csr = 0;
        // TxRDY is set from the start, as transmit would otherwise refuse the first byte even
        // after an enable command.
        ch.sr = duartTxRDY;
        ch.mr_pointer = 1;
        ch.channel_enable = 0;
    }
    d->isr = 0;
    d->imr = 0;
}
