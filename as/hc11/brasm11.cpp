// brasm11: the BraeHC11 absolute cross-assembler.
#include "hc11.h"

int main(int argc, char** argv) { return asMain(argc, argv, hc11BackEnd); }
