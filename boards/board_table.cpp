/*
 * Fills a registry-sized table of allocators, indexed by board type, and hands it over in one
 * call; slots without a board here stay null.
 */
#include "board_table.h"

#include "brae.h"
#include "cairn.h"
#include "fell.h"
#include "holm.h"
#include "skerry.h"
#include "tarn.h"
#include "vplatform.h"

void vpInstallSimulatorBoards()
{
    vpAllocator table[vpRegistrySlots] = {};
    table[vpTypeCairn] = cairn_allocate_platform;
    table[vpTypeHolm] = holm_allocate_platform;
    table[vpTypeTarn] = tarn_allocate_platform;
    table[vpTypeSkerry] = skerry_allocate_platform;
    table[vpTypeBrae] = brae_allocate_platform;
    table[vpTypeFell] = fell_allocate_platform;
    vpSetAllocators(table);
}
