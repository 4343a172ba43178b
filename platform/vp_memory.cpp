// Target memory access: every read or write of a board's memory ends in one
// search over the record's memory map, first segment that holds the whole
// access wins; the sized helpers look in the record's page cache first
// (vplatform.h) and come here on a miss.
#include "vplatform.h"

#include <cstring>

// Status is rewritten for each segment looked at, so on a result of 1 it is the serving segment's
// kind. A refused write returns 0 with the refusing segment's kind in it, and a search that finds
// nothing returns 0 with 0x20.
int32_t vpBlock(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer, int32_t read, uint8_t* status)
{
    if (status)
        *status = vpStatusUnmapped;
    const uint64_t end = address + length;
    for (vpMemorySegment* segment : record->segments) {
        if (!segment)
            break;
        if (status)
            *status = static_cast<uint8_t>(segment->kind);
        // The whole access must fit in one segment; it is not split. With a segment at 0x1000 of
        // size 0x1000, two bytes at 0x1FFF end at 0x2001, past 0x2000, so the search moves on.
        if (segment->start > address || segment->start + segment->size < end)
            continue;
        if (segment->kind & vpSegmentIO) {
            if (record->break_on_io)
                record->break_hit = 1;
            if (read) {
                // A chip that does not decode the address leaves the buffer
                // alone; the reader then sees all ones, not stale bytes.
                std::memset(buffer, 0xFF, length);
                if (record->read)
                    record->read(record, address, length, buffer);
            } else if (record->write) {
                record->write(record, address, length, buffer);
            }
            return 1;
        }
        const uint64_t offset = address - segment->start;
        if (read) {
            std::memcpy(buffer, segment->buffer + offset, length);
            return 1;
        }
        // One bit of 0x06 is enough: kind 0x07 leaves 0x06 and kind 0x0b leaves 0x02, so both take
        // the write. A refusal ends the search even if a later segment covers the address.
        if (!(segment->kind & vpSegmentWritable))
            return 0;
        std::memcpy(segment->buffer + offset, buffer, length);
        return 1;
    }
    if (status)
        *status = vpStatusUnmapped;
    return 0;
}

int32_t vpBlockRead(vPlatform* record, uint32_t address, uint32_t length, uint8_t* buffer)
{
    if (!record)
        return 0;
    // An empty transfer succeeds without a look at the map, so success does not show that the
    // address is mapped.
    if (length == 0)
        return 1;
    return vpBlock(record, address, length, buffer, 1, nullptr);
}

int32_t vpBlockWrite(vPlatform* record, uint32_t address, uint32_t length, uint8_t* buffer)
{
    if (!record)
        return 0;
    if (length == 0)
        return 1;
    return vpBlock(record, address, length, buffer, 0, nullptr);
}

// A read moves size * count bytes, while a write takes size as its whole byte count: size 2 with
// count 8 reads 16 bytes but writes 2. A read with count 0 or a write with size 0 returns 1 and
// leaves status as the caller set it; an unknown op does the same but returns 0.
int32_t vpMemAccess(vPlatform* record, vpMemRequest* request)
{
    if (!record || !request)
        return 0;
    if (request->op == vpMemRead) {
        if (request->size != 1 && request->size != 2 && request->size != 4) {
            request->status = vpStatusBadSize;
            return 0;
        }
        uint32_t length = request->size * request->count;
        if (length == 0)
            return 1;
        if (!vpBlock(record, request->address, length, request->buffer, 1, &request->status)) {
            request->status = vpStatusUnmapped;
            return 0;
        }
        return 1;
    }
    if (request->op == vpMemWrite) {
        if (request->size == 0)
            return 1;
        if (!vpBlock(record, request->address, request->size, request->buffer, 0, &request->status)) {
            request->status = vpStatusUnmapped;
            return 0;
        }
        return 1;
    }
    return 0;
}

namespace {

// Caches the page of the address when one memory segment serves all of it
// under the table-order rule: the first segment in table order that touches
// the page holds the whole page, is not I/O and has host bytes.
void fillPage(vPlatform* record, uint64_t address)
{
    const uint64_t page = address >> vpPageShift;
    const uint64_t first = page << vpPageShift;
    // The bounds are inclusive so that the top page of the address space does not wrap to 0.
    // Address 0x1234 gives page 0x12, first 0x1200 and last 0x12FF.
    const uint64_t last = first + ((uint64_t{1} << vpPageShift) - 1);
    for (const vpMemorySegment* segment : record->segments) {
        if (!segment)
            return;
        if (segment->size == 0)
            continue; // holds nothing
        const uint64_t end = segment->start + (segment->size - 1);
        if (end < first || segment->start > last)
            continue;
        if (segment->start <= first && end >= last && !(segment->kind & vpSegmentIO) && segment->buffer) {
            // Pages 256 apart share a slot: 0x12 and 0x112 both land in slot 0x12, where the newer
            // replaces the older. The full page number in the tag tells them apart.
            const uint32_t slot = static_cast<uint32_t>(page) & (vpPageCacheEntries - 1);
            vpPageEntry& entry = record->page_cache.entries[slot];
            // Adding a target address to this offset gives its host byte. For a segment at 0x1000
            // and first 0x1200 it is buffer + 0x200 - 0x1200, so address 0x1234 reaches buffer +
            // 0x234.
            entry.offset = reinterpret_cast<uintptr_t>(segment->buffer + (first - segment->start)) -
                           static_cast<uintptr_t>(first);
            entry.tag = page + 1;
            record->page_cache.kinds[slot] = static_cast<uint8_t>(segment->kind);
        }
        // This also stops at a touching segment that failed the test above; going on could cache a
        // later segment whose bytes this one hides.
        return;
    }
}

} // namespace

void vpMemoryMapChanged(vPlatform* record)
{
    if (record)
        std::memset(&record->page_cache, 0, sizeof record->page_cache);
}

uint8_t vpRead8Search(vPlatform* record, uint64_t address, uint8_t* value)
{
    for (vpMemorySegment* segment : record->segments) {
        if (!segment)
            break;
        // Below the segment's start this subtraction wraps, which the first half of the next test
        // catches. Comparing offset with size avoids forming start + size.
        const uint64_t offset = address - segment->start;
        if (address < segment->start || offset >= segment->size)
            continue;
        if (segment->kind & vpSegmentIO) {
            if (record->break_on_io)
                record->break_hit = 1;
            uint8_t byte = 0xFF; // what an address no chip decodes reads
            if (record->read)
                record->read(record, address, 1, &byte);
            *value = byte;
        } else {
            *value = segment->buffer[offset];
            fillPage(record, address);
        }
        return static_cast<uint8_t>(segment->kind);
    }
    *value = 0xFF;
    return vpStatusUnmapped;
}

uint8_t vpWrite8Search(vPlatform* record, uint64_t address, uint8_t value)
{
    for (vpMemorySegment* segment : record->segments) {
        if (!segment)
            break;
        const uint64_t offset = address - segment->start;
        if (address < segment->start || offset >= segment->size)
            continue;
        if (segment->kind & vpSegmentIO) {
            if (record->break_on_io)
                record->break_hit = 1;
            // Without a write slot the byte is dropped, yet the I/O segment still counts as having
            // served the access.
            if (record->write)
                record->write(record, address, 1, &value);
        } else if (segment->kind & vpSegmentWritable) {
            segment->buffer[offset] = value;
            fillPage(record, address);
        } else {
            return vpStatusUnmapped;
        }
        return static_cast<uint8_t>(segment->kind);
    }
    return vpStatusUnmapped;
}

// One sized access in the board's byte order; the status is the serving
// segment's kind or 0x20.
uint8_t vpReadSearch(vPlatform* record, uint64_t address, uint32_t size, uint32_t* value)
{
    uint8_t bytes[4];
    uint8_t status = vpStatusUnmapped;
    if (!vpBlock(record, address, size, bytes, 1, &status)) {
        *value = size == 4 ? 0xFFFFFFFFu : (size == 2 ? 0xFFFFu : 0xFFu);
        return vpStatusUnmapped;
    }
    uint32_t v = 0;
    // Bytes 12 34 become 0x1234 in big-endian order and 0x3412 in little-endian order, where the
    // loop starts from the last byte.
    if (record->big_endian) {
        for (uint32_t i = 0; i < size; ++i)
            v = (v << 8) | bytes[i];
    } else {
        for (uint32_t i = size; i-- > 0;)
            v = (v << 8) | bytes[i];
    }
    *value = v;
    // Just the page of the first byte is offered to the cache: two bytes at 0x12FF can fill page
    // 0x12 but not page 0x13.
    if (!(status & vpSegmentIO))
        fillPage(record, address);
    return status;
}

uint8_t vpWriteSearch(vPlatform* record, uint64_t address, uint32_t size, uint32_t value)
{
    uint8_t bytes[4];
    for (uint32_t i = 0; i < size; ++i) {
        // For value 0x1234 and size 2, big-endian shifts are 8 then 0, storing 12 34;
        // little-endian shifts are 0 then 8, storing 34 12.
        uint32_t shift = record->big_endian ? 8 * (size - 1 - i) : 8 * i;
        bytes[i] = static_cast<uint8_t>(value >> shift);
    }
    uint8_t status = vpStatusUnmapped;
    if (!vpBlock(record, address, size, bytes, 0, &status))
        return vpStatusUnmapped;
    if (!(status & vpSegmentIO))
        fillPage(record, address);
    return status;
}

// The segment must hold 16 bytes from the address on, not just the address itself: in a segment at
// 0 of size 0x10000, 0xFFF0 is found and 0xFFF1 is not. The segment returned still belongs to the
// record.
vpMemorySegment* vpMemoryType(vPlatform* record, uint64_t address)
{
    if (!record)
        return nullptr;
    for (vpMemorySegment* segment : record->segments) {
        if (!segment)
            break;
        if (segment->start <= address && address + 16 <= segment->start + segment->size)
            return segment;
    }
    return nullptr;
}
