// brasm09: the MC6809 absolute cross-assembler.
#include "mc6809.h"

int main(int argc, char** argv) { return asMain(argc, argv, mc6809BackEnd); }
