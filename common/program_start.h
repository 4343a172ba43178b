// What every program of the system does first, before anything can open a
// file: a closed standard stream (0, 1 or 2) is opened on the null device, so
// that no file the program opens later takes its number and receives what is
// meant for the stream; and the descriptors the program was started with are
// noted, so that an output named /dev/fd/N reaches only a descriptor its
// caller handed over, never one the program opened itself.
#pragma once

// Call first thing in main; later calls do nothing.
void startProgram();

// True when descriptor fd was open when startProgram ran (false for every
// descriptor when it never ran, and for a standard stream that startProgram
// had to open on the null device: the caller handed none over).
bool openAtStart(int fd);
