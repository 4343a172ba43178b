// MC6821 PIA model.
#include "pia6821.h"

namespace {

// The members are references, so assigning through a Port changes the Pia6821 it came from, which
// must outlive it.
struct Port {
    uint8_t& control;
    uint8_t& direction;
    uint8_t& input;
    uint8_t& output;
    uint8_t& written;
};

Port portOf(Pia6821* pia, uint32_t port)
{
    // Any number but 0 selects port B, so callers check the range first.
    if (port == 0)
        return {pia->cra, pia->ddra, pia->ina, pia->ora, pia->ora_written};
    return {pia->crb, pia->ddrb, pia->inb, pia->orb, pia->orb_written};
}

} // namespace

void writePia6821(uint8_t value, uint32_t reg, Pia6821* pia)
{
    if (reg > 3)
        return;
    // Registers 0 and 1 belong to port A, 2 and 3 to port B; the odd one of each pair is the
    // control register.
    Port port = portOf(pia, reg / 2);
    if (reg & 1) {
        port.control = value;
    } else if (port.control & 0x04) {
        // Bit 2 of the control register chooses between data and direction. Input pins are masked
        // out as the byte is stored: 0xAB with direction 0xF0 keeps 0xA0.
        port.output = static_cast<uint8_t>(value & port.direction);
        port.written = 1;
    } else {
        port.direction = value;
    }
}

void readPia6821(uint8_t* value, uint32_t reg, Pia6821* pia)
{
    if (reg > 3)
        return;
    Port port = portOf(pia, reg / 2);
    if (reg & 1)
        *value = port.control;
    else if (port.control & 0x04)
        *value = static_cast<uint8_t>((port.direction & port.output) | port.input);
    else
        *value = port.direction;
}

void inputPia6821(uint8_t value, uint32_t port, Pia6821* pia)
{
    if (port > 1)
        return;
    // With direction 0xF0, output 0xA0 and a device byte of 0x5A, input becomes 0xAA.
    Port p = portOf(pia, port);
    // Only the pins configured as inputs take the device's bits.
    p.input = static_cast<uint8_t>((value & ~p.direction) | (p.direction & p.output));
}

int32_t outputPia6821(uint8_t* value, uint32_t port, Pia6821* pia)
{
    if (port > 1)
        return 0;
    Port p = portOf(pia, port);
    // Nothing is reported before the first data write. The mark is not cleared here, so later
    // calls keep returning the current output.
    if (!p.written)
        return 0;
    *value = p.output;
    return 1;
}

int32_t isPia6821irq() { return 0; }

void resetPia6821(Pia6821* pia) { *pia = Pia6821{}; }
