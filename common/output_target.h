// The file an output's content is copied into in place at commit (a file
// with a second hard link, one whose folder the user may not write, a file
// handed over as a descriptor; file_output.h): its lock, the space reserved
// for the content, and what a signal that ends the process must set right
// in it.
//
// Promises: nothing in the file changes before the content is copied in. A
// reservation not used is given back, the file's size and times as they
// were, whether the output is abandoned or a signal ends the process at any
// moment. The lock the output takes ends with the process however it ends
// (only where no open file of the output's own can be had is it taken on a
// handed-over descriptor's, and a signal then releases it); a lock the
// caller already holds on a handed-over descriptor stays the caller's.
#pragma once

#include "output_signals.h"

#include <sys/types.h>

namespace file_output {

class TargetFile {
public:
    TargetFile() = default;
    ~TargetFile() { abandon(); }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // Takes the open file over: one the output opened itself, or
    // (handedOver) a duplicate of a descriptor the program was handed, whose
    // open file the caller shares.
    void take(int fd, bool handedOver);
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    // Takes the file's lock, so that two outputs copied into one file at the
    // same moment do not mix their content, and reserves the space for size
    // bytes of content without changing the file: blocks past its end that
    // its size does not reach yet, from offset 0 (positioned, a copy in
    // place) or from the descriptor's position (an addition). Where the file
    // system has no such reservation, a copy in place reserves by writing
    // when it is placed (reserveWhereAskedFor). 0; EWOULDBLOCK when another
    // process kept the lock past the wait; or the system's reason.
    int lockAndReserve(off_t size, bool positioned);

    // From here the reserved space is the content's, whatever happens.
    void placing();
    // The reservation that had to wait for the placing, by writing zero
    // bytes past the end: 0, or the reason, the file as it was.
    int reserveWhereAskedFor();

    // A copy in place ends where the content does: 0, or the reason.
    int endAtContent();

    // The file on the disk when asked, unlocked, then closed: 0 or the reason.
    int close(bool sync);
    // The reservation given back, the lock released, the file closed.
    void abandon();

private:
    int lockDescriptor() const;
    int lock();
    void unlock();
    void giveBackReservation();
    void note();

    int fd_ = -1;
    bool handedOver_ = false;
    int lockFd_ = -1;       // while locked: the descriptor holding the lock
    bool locked_ = false;
    int record_ = -1;       // what a signal sets right in the file
    off_t size_ = 0;        // of the content
    off_t sizeBefore_ = 0;  // the file's size when it was locked
    timespec timesBefore_[2] = {}; // and its access and modification times
    bool reserved_ = false; // space reserved past the end, not yet written
    bool reserveWhenPlaced_ = false;
};

} // namespace file_output
