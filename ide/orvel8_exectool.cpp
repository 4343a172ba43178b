// The build: the Assemble command runs the board's assembler or the GNU
// toolchain and shows their messages. It joins with the tool-execution unit;
// until then the command does nothing.
#include "orvel8_frame.h"

void Orvel8Frame::OnBuildAssemble(wxCommandEvent&) {}
