// brasm09 taking its locale from the environment, as orvel8 and vantor do:
// the assembler core, and the utility library it shares with them, must
// read keywords and file names the same in every locale.
#include "mc6809.h"

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    return asMain(argc, argv, mc6809BackEnd);
}
