// The simulator's board allocators: the boards that exist, by board type.
#pragma once

// Installs the simulation allocators of every board this build has into the
// registry; the simulator and the tests call it before vpStartPlatform.
void vpInstallSimulatorBoards();
