#include "board_table.h"

#include "holm.h"
#include "vplatform.h"

void vpInstallSimulatorBoards()
{
    vpAllocator table[vpRegistrySlots] = {};
    table[vpTypeHolm] = holm_allocate_platform;
    vpSetAllocators(table);
}
