#include "board_table.h"

#include "holm.h"
#include "tarn.h"
#include "vplatform.h"

void vpInstallSimulatorBoards()
{
    vpAllocator table[vpRegistrySlots] = {};
    table[vpTypeHolm] = holm_allocate_platform;
    table[vpTypeTarn] = tarn_allocate_platform;
    vpSetAllocators(table);
}
