// brasm12: the HCS12/HCS12X/XGATE absolute cross-assembler.
#include "hcs12.h"

int main(int argc, char** argv) { return asMain(argc, argv, hcs12BackEnd); }
