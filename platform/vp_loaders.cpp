// Program loaders: Motorola S-records and 32-bit ARM ELF executables into the
// selected board's memory, with the entry address (and for S-records the load
// range) recorded in the board record.
//
// Both loaders refuse damaged files rather than load part of them silently:
// an S-record line must be well formed with a correct checksum, and every ELF
// byte must land in mapped memory.
#include "vplatform.h"
#include "vedavov.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The bytes of one record after "Sn": count, address, data and checksum.
// False when a character is not hexadecimal, the count does not match the
// line or the checksum is wrong.
bool decodeRecord(const std::string& line, std::vector<uint8_t>& bytes)
{
    size_t end = line.size();
    while (end > 2 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    if ((end - 2) % 2 != 0 || end < 4)
        return false;
    bytes.clear();
    for (size_t i = 2; i < end; i += 2) {
        int hi = hexdigitvalue(line[i]);
        int lo = hexdigitvalue(line[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    if (bytes.size() != static_cast<size_t>(bytes[0]) + 1)
        return false;
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    return (sum & 0xFF) == 0xFF; // the checksum is the ones' complement of the rest
}

uint32_t bigEndianValue(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i)
        v = (v << 8) | bytes[from + i];
    return v;
}

} // namespace

int32_t load_s19(vPlatform* record, const char* path)
{
    if (!record || !path)
        return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    uint32_t lowest = 0xFFFFFFFFu;
    uint32_t endAddress = 0;
    bool haveFirst = false;
    uint32_t firstAddress = 0;
    std::string line;
    std::vector<uint8_t> bytes;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue; // blank line
        if (line.size() < 2 || line[0] != 'S')
            return 0;
        const char type = line[1];
        size_t addressBytes;
        switch (type) {
        case '0':
            if (!decodeRecord(line, bytes))
                return 0;
            continue;
        case '1': case '9': addressBytes = 2; break;
        case '2': case '8': addressBytes = 3; break;
        case '3': case '7': addressBytes = 4; break;
        default:
            return 0; // S4, S5, S6 and anything else
        }
        if (!decodeRecord(line, bytes) || bytes.size() < 1 + addressBytes + 1)
            return 0;
        const uint32_t address = bigEndianValue(bytes, 1, addressBytes);
        if (type >= '7') {
            record->entry = address;
            record->load_low = lowest;
            record->load_end = endAddress;
            return 1; // lines after the end record (debug records) are not read
        }
        const uint32_t count = static_cast<uint32_t>(bytes.size() - addressBytes - 2);
        if (address < lowest)
            lowest = address;
        if (address + count > endAddress)
            endAddress = address + count;
        if (count && !vpBlock(record, address, count, bytes.data() + 1 + addressBytes, 0, nullptr))
            return 0;
        if (!haveFirst) {
            haveFirst = true;
            firstAddress = address;
        }
    }
    if (in.bad())
        return 0;
    record->entry = haveFirst ? firstAddress : 0;
    record->load_low = lowest;
    record->load_end = endAddress;
    return 1;
}

namespace {

struct ElfFile {
    FILE* file;
    ~ElfFile()
    {
        if (file)
            std::fclose(file);
    }
};

uint32_t field32(const uint8_t* p, bool little)
{
    return little ? (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24)
                  : (uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24);
}

uint16_t field16(const uint8_t* p, bool little)
{
    return little ? static_cast<uint16_t>(p[0] | p[1] << 8) : static_cast<uint16_t>(p[1] | p[0] << 8);
}

bool writeByte(vPlatform* record, uint32_t address, uint8_t value)
{
    vpMemRequest request{};
    request.op = vpMemWrite;
    request.big_endian = static_cast<uint8_t>(record->big_endian != 0);
    request.count = 1;
    request.size = 1;
    request.address = address;
    request.buffer = &value;
    return vpMemAccess(record, &request) != 0;
}

} // namespace

// Copies one ELF segment to target memory, 1000 bytes of file at a time.
// 0 done, -1 when the file ends early or a byte falls outside mapped memory.
int32_t loadElfBlock(vPlatform* record, FILE* file, uint32_t offset, uint32_t length, uint32_t address)
{
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return -1;
    uint8_t chunk[1000];
    while (length) {
        uint32_t n = length < sizeof chunk ? length : static_cast<uint32_t>(sizeof chunk);
        if (std::fread(chunk, 1, n, file) != n)
            return -1;
        for (uint32_t i = 0; i < n; ++i)
            if (!writeByte(record, address++, chunk[i]))
                return -1;
        length -= n;
    }
    return 0;
}

namespace {

int32_t loadElf(vPlatform* record, const char* path)
{
    ElfFile elf{std::fopen(path, "rb")};
    if (!elf.file)
        return 0;
    uint8_t header[52];
    if (std::fread(header, 1, sizeof header, elf.file) != sizeof header)
        return 0;
    if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' || header[4] != 1)
        return 0;
    const bool little = header[5] == 1;
    const uint16_t e_type = field16(header + 16, little);
    const uint16_t e_machine = field16(header + 18, little);
    const uint32_t e_entry = field32(header + 24, little);
    const uint32_t e_phoff = field32(header + 28, little);
    const uint16_t e_phentsize = field16(header + 42, little);
    const uint16_t e_phnum = field16(header + 44, little);
    if (e_machine != 40 || e_type != 2 || !e_phoff || !e_phentsize || !e_phnum)
        return 0;
    for (uint32_t i = 0; i < e_phnum; ++i) {
        uint8_t ph[32];
        if (std::fseek(elf.file, static_cast<long>(e_phoff + i * e_phentsize), SEEK_SET) != 0)
            return 0;
        if (std::fread(ph, 1, sizeof ph, elf.file) != sizeof ph)
            return 0;
        const uint32_t p_type = field32(ph, little);
        const uint32_t p_offset = field32(ph + 4, little);
        const uint32_t p_paddr = field32(ph + 12, little);
        const uint32_t p_filesz = field32(ph + 16, little);
        const uint32_t p_memsz = field32(ph + 20, little);
        if (p_type != 1)
            continue;
        if (p_filesz && loadElfBlock(record, elf.file, p_offset, p_filesz, p_paddr) != 0)
            return 0;
        // Zero-initialised data (.bss) is cleared as a loader on the board would.
        for (uint32_t a = p_filesz; a < p_memsz; ++a)
            if (!writeByte(record, p_paddr + a, 0))
                return 0;
    }
    record->entry = e_entry;
    return 1;
}

} // namespace

int32_t vpLoadFile(const char* path, uint64_t /*unused*/)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record || !path)
        return 0;
    if (IsFileType(path, ".S19"))
        return load_s19(record, path);
    if (IsFileType(path, ".elf"))
        return loadElf(record, path);
    return 0;
}
