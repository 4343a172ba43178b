// Shared by the loader fuzz targets: the input becomes a file that the
// loader reads into the real Holm board. A refused load must leave every
// memory byte as it was; that is checked after each input.
#pragma once

#include "board_table.h"
#include "scratch_dir.h"
#include "vplatform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

inline vPlatform* fuzzBoard()
{
    static vPlatform* board = [] {
        vpInstallSimulatorBoards();
        vpStartPlatform();
        vPlatform* p = vpSelectPlatformByName("HOLM");
        if (!p)
            std::abort();
        return p;
    }();
    return board;
}

// The bytes of every segment with a host buffer of its own.
inline std::vector<uint8_t> memoryImage(const vPlatform* p)
{
    std::vector<uint8_t> image;
    for (const vpMemorySegment* s : p->segments) {
        if (!s)
            break;
        if (s->buffer && !(s->kind & vpSegmentNotOwner))
            image.insert(image.end(), s->buffer, s->buffer + s->size);
    }
    return image;
}

inline int fuzzLoad(const uint8_t* data, size_t size, const char* extension)
{
    vPlatform* p = fuzzBoard();
    static const ScratchDir dir("vexa-fuzz-load");
    static const std::string path = dir.file(std::string("input") + extension);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::vector<uint8_t> before = memoryImage(p);
    const uint64_t entry = p->entry, low = p->load_low, end = p->load_end;
    if (!vpLoadFile(path.c_str(), 0)) {
        if (memoryImage(p) != before || p->entry != entry || p->load_low != low || p->load_end != end) {
            std::fprintf(stderr, "a refused load changed the board: %s\n", vpLoadFailure());
            std::abort();
        }
        if (!*vpLoadFailure()) {
            std::fprintf(stderr, "a refused load gave no reason\n");
            std::abort();
        }
    }
    std::remove(path.c_str());
    return 0;
}
