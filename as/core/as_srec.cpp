// S-record output: data records in emission order and one end record.
#include "as_core.h"

#include <cstring>

namespace {

// Collects address and data bytes in one pending record and writes it as a line of hex text to the
// object file. outrecinit starts a record with its address, outcode appends bytes and moves on to
// a new record when one is full or LC reaches a window boundary, and putout writes the line.
// putout has to come before outrecinit, which discards whatever is still pending.
struct PendingRecord {
    int32_t type = 1;
    int32_t addressBytes = 2;
    int32_t count = 0;        // address and data bytes held
    uint8_t bytes[40];
};

PendingRecord outrec;

const char hexDigits[] = "0123456789ABCDEF";

int addressSize(int32_t type)
{
    switch (type) {
    case 1: case 9: return 2;
    case 2: case 8: return 3;
    default: return 4;
    }
}

} // namespace

int32_t record_type = 2;

void outrecinit(int32_t type, uint32_t address)
{
    if (!Pass2)
        return;
    if (type >= 1 && type <= 3) {
        // The address picks the narrowest type: 0xFFFF still gives type 1, 0x10000 gives type 2
        // and 0x1000000 type 3.
        type = address > 0xFFFFFF ? 3 : address < 0x10000 ? 1 : 2;
        record_type = type;
    } else if (type >= 7 && type <= 9) {
        type = address > 0xFFFFFF ? 7 : address < 0x10000 ? 9 : 8;
    }
    outrec.type = type;
    outrec.addressBytes = (type >= 1 && type <= 3) || (type >= 7 && type <= 9) ? addressSize(type) : addressSize(record_type);
    outrec.count = 0;
    for (int i = outrec.addressBytes - 1; i >= 0; --i)
        outrec.bytes[outrec.count++] = static_cast<uint8_t>(address >> (8 * i));
}

void putout()
{
    if (!Pass2 || !objectfile)
        return;
    bool data = outrec.type >= 1 && outrec.type <= 3;
    if (data && outrec.count <= outrec.addressBytes)
        return;
    char line[2 + 2 + 2 * 40 + 2 + 2];
    size_t n = 0;
    line[n++] = 'S';
    line[n++] = static_cast<char>('0' + outrec.type);
    unsigned count = static_cast<unsigned>(outrec.count + 1);
    unsigned sum = count;
    line[n++] = hexDigits[count >> 4];
    line[n++] = hexDigits[count & 15];
    for (int i = 0; i < outrec.count; ++i) {
        uint8_t b = outrec.bytes[i];
        sum += b;
        line[n++] = hexDigits[b >> 4];
        line[n++] = hexDigits[b & 15];
    }
    // Ones' complement of the low byte of the sum: an end record for address 0 sums to 3 and reads
    // S9030000FC.
    uint8_t check = static_cast<uint8_t>(~sum);
    line[n++] = hexDigits[check >> 4];
    line[n++] = hexDigits[check & 15];
    line[n++] = '\n';
    std::fwrite(line, 1, n, objectfile);
    // A written record is not written twice.
    outrec.count = outrec.addressBytes;
    if (!data)
        outrec.type = record_type;
}

void outcode(int32_t byte)
{
    const uint32_t window = backend->recordWindow;
    // The limit of 32 includes the address, so a type 1 record holds at most 30 data bytes.
    if (outrec.count >= 32 || (window && outrec.count > outrec.addressBytes && (LC % window) == 0)) {
        putout();
        outrecinit(record_type, LC);
    }
    outrec.bytes[outrec.count++] = static_cast<uint8_t>(byte);
    ++LC;
    if (O_cout)
        cout_byte(byte);
}
