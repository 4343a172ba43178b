// Program loaders: Motorola S-records and 32-bit ARM ELF executables into the
// selected board's memory, with the entry address (and for S-records the load
// range) recorded in the board record.
//
// Both loaders refuse damaged files rather than load part of them silently:
// an S-record line must be well formed with a correct checksum, and every ELF
// byte must land in mapped memory. The whole file is checked before its first
// byte is written, so a refused load changes nothing on the board; a file
// that holds nothing to load is refused too. vpLoadFailure tells why.
#include "vplatform.h"
#include "vedavov.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string failure; // why the last load was refused

int32_t refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t refuse(const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    failure = text;
    return 0;
}

bool takesWrites(const vpMemorySegment* segment)
{
    return (segment->kind & vpSegmentIO) || (segment->kind & vpSegmentWritable);
}

// Whether one block write of these bytes would be carried out: the first
// segment in table order that holds all of them serves it (vpBlock's rule).
bool blockWritable(const vPlatform* record, uint64_t address, uint64_t length)
{
    const uint64_t end = address + length;
    for (const vpMemorySegment* segment : record->segments) {
        if (!segment)
            break;
        if (segment->start <= address && segment->start + segment->size >= end)
            return takesWrites(segment);
    }
    return false;
}

// Whether every byte written on its own would be carried out: each byte is
// served by the first segment in table order that holds it.
bool bytesWritable(const vPlatform* record, uint64_t address, uint64_t length)
{
    const uint64_t end = address + length;
    while (address < end) {
        const vpMemorySegment* serving = nullptr;
        uint64_t next = end;
        for (const vpMemorySegment* segment : record->segments) {
            if (!segment)
                break;
            if (segment->start <= address && address - segment->start < segment->size) {
                serving = segment;
                if (segment->start + segment->size < next)
                    next = segment->start + segment->size;
                break;
            }
            // An earlier segment that starts further on takes over from there.
            if (segment->start > address && segment->start < next)
                next = segment->start;
        }
        if (!serving || !takesWrites(serving))
            return false;
        address = next;
    }
    return true;
}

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
        return refuse("no board or no file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return refuse("cannot open the file");
    struct Record {
        uint32_t address;
        std::vector<uint8_t> data;
    };
    std::vector<Record> records;
    uint32_t lowest = 0xFFFFFFFFu;
    uint32_t endAddress = 0;
    bool haveEntry = false;
    uint32_t entry = 0;
    uint64_t dataBytes = 0;
    bool anyLine = false;
    std::string line;
    std::vector<uint8_t> bytes;
    int lineNumber = 0;
    // First the whole file is read and checked; nothing is written before.
    while (!haveEntry && std::getline(in, line)) {
        ++lineNumber;
        anyLine = true;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue; // blank line
        if (line.size() < 2 || line[0] != 'S')
            return refuse("line %d is no S-record", lineNumber);
        const char type = line[1];
        size_t addressBytes;
        switch (type) {
        case '0':
            if (!decodeRecord(line, bytes))
                return refuse("line %d: damaged record", lineNumber);
            continue;
        case '1': case '9': addressBytes = 2; break;
        case '2': case '8': addressBytes = 3; break;
        case '3': case '7': addressBytes = 4; break;
        default:
            return refuse("line %d: record type S%c cannot be loaded", lineNumber, type); // S4, S5, S6 and others
        }
        if (!decodeRecord(line, bytes) || bytes.size() < 1 + addressBytes + 1)
            return refuse("line %d: damaged record", lineNumber);
        const uint32_t address = bigEndianValue(bytes, 1, addressBytes);
        if (type >= '7') {
            haveEntry = true; // lines after the end record (debug records) are not read
            entry = address;
            break;
        }
        const uint32_t count = static_cast<uint32_t>(bytes.size() - addressBytes - 2);
        if (address < lowest)
            lowest = address;
        if (address + count > endAddress)
            endAddress = address + count;
        if (count && !blockWritable(record, address, count))
            return refuse("line %d: $%X..$%X is not writable memory", lineNumber, address, address + count - 1);
        dataBytes += count;
        records.push_back({address, std::vector<uint8_t>(bytes.begin() + 1 + static_cast<long>(addressBytes), bytes.end() - 1)});
    }
    if (in.bad())
        return refuse("cannot read the file");
    if (!anyLine)
        return refuse("the file is empty");
    if (dataBytes == 0)
        return refuse("no data record");
    for (Record& r : records)
        if (!r.data.empty() && !vpBlock(record, r.address, static_cast<uint32_t>(r.data.size()), r.data.data(), 0, nullptr))
            return refuse("$%X..$%X is not writable memory", r.address, r.address + static_cast<uint32_t>(r.data.size()) - 1);
    record->entry = haveEntry ? entry : records.front().address;
    record->load_low = lowest;
    record->load_end = endAddress;
    failure.clear();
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
        return refuse("cannot open the file");
    if (std::fseek(elf.file, 0, SEEK_END) != 0)
        return refuse("cannot read the file");
    const long size = std::ftell(elf.file);
    if (size <= 0)
        return refuse("the file is empty");
    const uint64_t fileSize = static_cast<uint64_t>(size);
    std::rewind(elf.file);
    uint8_t header[52];
    if (std::fread(header, 1, sizeof header, elf.file) != sizeof header)
        return refuse("not a 32-bit ELF file");
    if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' || header[4] != 1)
        return refuse("not a 32-bit ELF file");
    const bool little = header[5] == 1;
    const uint16_t e_type = field16(header + 16, little);
    const uint16_t e_machine = field16(header + 18, little);
    const uint32_t e_entry = field32(header + 24, little);
    const uint32_t e_phoff = field32(header + 28, little);
    const uint16_t e_phentsize = field16(header + 42, little);
    const uint16_t e_phnum = field16(header + 44, little);
    if (e_machine != 40 || e_type != 2 || !e_phoff || !e_phentsize || !e_phnum)
        return refuse("not an ARM executable with program headers");

    // Every program header and every loadable segment is checked against the
    // file and the board's memory before the first byte is written.
    struct Segment {
        uint32_t offset, address, fileSize, memorySize;
    };
    std::vector<Segment> segments;
    for (uint32_t i = 0; i < e_phnum; ++i) {
        uint8_t ph[32];
        const uint64_t at = static_cast<uint64_t>(e_phoff) + static_cast<uint64_t>(i) * e_phentsize;
        if (at + sizeof ph > fileSize || std::fseek(elf.file, static_cast<long>(at), SEEK_SET) != 0
            || std::fread(ph, 1, sizeof ph, elf.file) != sizeof ph)
            return refuse("program header %u lies outside the file", i);
        const uint32_t p_type = field32(ph, little);
        if (p_type != 1)
            continue;
        Segment seg{field32(ph + 4, little), field32(ph + 12, little), field32(ph + 16, little), field32(ph + 20, little)};
        if (static_cast<uint64_t>(seg.offset) + seg.fileSize > fileSize)
            return refuse("segment %u lies outside the file", i);
        const uint32_t span = seg.memorySize > seg.fileSize ? seg.memorySize : seg.fileSize;
        if (span == 0)
            continue;
        if (static_cast<uint64_t>(seg.address) + span > 0x100000000ull || !bytesWritable(record, seg.address, span))
            return refuse("segment %u: $%X..$%X is not writable memory", i, seg.address,
                          static_cast<uint32_t>(seg.address + span - 1));
        segments.push_back(seg);
    }
    if (segments.empty())
        return refuse("no loadable segment");
    for (const Segment& seg : segments) {
        if (seg.fileSize && loadElfBlock(record, elf.file, seg.offset, seg.fileSize, seg.address) != 0)
            return refuse("cannot read the file");
        // Zero-initialised data (.bss) is cleared as a loader on the board would.
        for (uint32_t a = seg.fileSize; a < seg.memorySize; ++a)
            if (!writeByte(record, seg.address + a, 0))
                return refuse("$%X is not writable memory", seg.address + a);
    }
    record->entry = e_entry;
    failure.clear();
    return 1;
}

} // namespace

int32_t vpLoadFile(const char* path, uint64_t /*unused*/)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record)
        return refuse("no board selected");
    if (!path)
        return refuse("no file");
    if (IsFileType(path, ".S19"))
        return load_s19(record, path);
    if (IsFileType(path, ".elf"))
        return loadElf(record, path);
    return refuse("neither an S-record (.s19) nor an ELF (.elf) file");
}

const char* vpLoadFailure() { return failure.c_str(); }
