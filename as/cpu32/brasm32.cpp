// brasm32: the CPU32 (MC683xx) absolute cross-assembler.
#include "cpu32.h"

int main(int argc, char** argv) { return asMain(argc, argv, cpu32BackEnd); }
