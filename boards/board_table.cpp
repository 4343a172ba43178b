#include "board_table.h"

#include "cairn.h"
#include "fell.h"
#include "holm.h"
#include "vplatform.h"

void vpInstallSimulatorBoards()
{
    vpAllocator table[vpRegistrySlots] = {};
    table[vpTypeCairn] = cairn_allocate_platform;
    table[vpTypeHolm] = holm_allocate_platform;
    table[vpTypeFell] = fell_allocate_platform;
    vpSetAllocators(table);
}
