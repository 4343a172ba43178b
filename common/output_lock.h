// The exclusive lock an output takes on a file it copies into in place, so
// that two runs writing one file at the same moment do not mix their
// content (file_output.h).
//
// Promises: the wait for another process's lock happens in the kernel (it
// shows in /proc/locks and ends the moment the lock is free) and ends within
// its time however the thread is held up, also where no timer or queued
// signal can be had. Any number of threads may wait at once; the action of
// the real-time signal that interrupts the waits is the program's again
// once none waits.
#pragma once

namespace file_output {

// Takes the exclusive flock lock through fd: at once when it is free, else
// after waiting a few seconds at most for another process to let it go. 0;
// EWOULDBLOCK when it was kept past the wait; or the system's reason.
int takeExclusiveLock(int fd);

// True when the open file of the descriptor holds a lock taken with flock
// already: one its caller took before handing it over (the open file is
// the caller's too). The kernel lists such locks with the descriptor.
bool holdsAFlockLock(int fd);

} // namespace file_output
