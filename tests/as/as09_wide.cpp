// brasm09 over a 32-bit address space: the S2 and S3 records of the shared
// S-record writer, which the 16-bit MC6809 itself never reaches.
#include "mc6809.h"

int main(int argc, char** argv)
{
    AsBackEnd wide = mc6809BackEnd;
    wide.lastAddress = 0xFFFFFFFFu;
    return asMain(argc, argv, wide);
}
