#include "output_target.h"

#include "output_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_output {

void TargetFile::take(int fd, bool handedOver)
{
    abandon();
    fd_ = fd;
    handedOver_ = handedOver;
}

// What a signal that ends the process must set right in the file (the lock,
// the reservation) recorded anew: the new record is in use before the old
// one goes, so that a signal in between finds at least one (doing either
// twice does no harm).
void TargetFile::note()
{
    int next = -1;
    if (locked_ || reserved_) {
        TargetRecord record;
        record.descriptor = fd_;
        record.lockDescriptor = locked_ ? lockFd_ : -1;
        record.reserved = reserved_;
        record.sizeBefore = sizeBefore_;
        record.timesBefore[0] = timesBefore_[0];
        record.timesBefore[1] = timesBefore_[1];
        next = recordTarget(record);
    }
    forgetRecord(record_);
    record_ = next;
}

// The descriptor to take the lock through: the file the output opened
// itself, or for a descriptor handed over, an open file of the output's own
// of the same file, whose lock ends with the process however it ends (the
// caller's open file would keep a lock taken through it even past a
// SIGKILL). Only where no such file can be opened is the shared one used.
int TargetFile::lockDescriptor() const
{
    if (!handedOver_)
        return fd_;
    const std::string own = "/proc/self/fd/" + std::to_string(fd_);
    for (const int access : {O_RDONLY, O_WRONLY}) {
        const int reopened = ::open(own.c_str(), access | O_CLOEXEC | O_NOCTTY);
        if (reopened >= 0)
            return reopened;
    }
    return fd_;
}

// 0 with locked_ set; 0 without it where the file system has no locks (the
// copy still goes ahead) or where the file's lock is the caller's already
// (it stays the caller's, as it was); EWOULDBLOCK when another process kept
// the lock past the wait; or the system's reason.
int TargetFile::lock()
{
    // Only a descriptor handed over shares its open file with a caller; a
    // file the output opened holds no lock yet.
    if (handedOver_ && holdsAFlockLock(fd_))
        return 0;
    // Recorded before it is asked for: a signal that comes as the lock is
    // granted still finds it (releasing one not held does nothing).
    lockFd_ = lockDescriptor();
    locked_ = true;
    note();
    const int e = takeExclusiveLock(lockFd_);
    if (e)
        unlock();
    return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS ? 0 : e;
}

// Released before the file is closed, and no longer recorded from the
// moment it is released: where the lock had to be taken on a descriptor the
// caller shares, one left would outlive the program and hold up every later
// writer.
void TargetFile::unlock()
{
    if (!locked_)
        return;
    const SignalsHeld held;
    locked_ = false;
    note();
    ::flock(lockFd_, LOCK_UN);
    if (lockFd_ != fd_)
        ::close(lockFd_);
    lockFd_ = -1;
}

int TargetFile::lockAndReserve(off_t size, bool positioned)
{
    size_ = size;
    if (const int e = lock())
        return e;
    struct stat now;
    if (::fstat(fd_, &now) != 0)
        return errno;
    sizeBefore_ = now.st_size;
    timesBefore_[0] = now.st_atim;
    timesBefore_[1] = now.st_mtim;
    if (size == 0)
        return 0;
    off_t at = 0;
    if (!positioned) {
        const int flags = ::fcntl(fd_, F_GETFL);
        at = (flags >= 0 && (flags & O_APPEND)) ? now.st_size : ::lseek(fd_, 0, SEEK_CUR);
        if (at < 0)
            return 0;
    }
    // A reservation past the end does not meet the process's file size
    // limit, which the writes would: that is checked here.
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(at + size) > limit.rlim_cur)
        return EFBIG;
    int e = 0;
    {
        // Reserved and recorded as one: a signal that ends the process gives
        // back what is reserved.
        const SignalsHeld held;
        e = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, at, size) == 0 ? 0 : errno;
        if (e == EOPNOTSUPP || e == ENOSYS) {
            reserveWhenPlaced_ = positioned;
            return 0;
        }
        // Even a failed reservation may have kept blocks past the end.
        reserved_ = true;
        note();
    }
    if (e)
        giveBackReservation();
    return e;
}

// Blocks reserved past the file's end and never written are freed, the
// file's times as they were: an output that is not committed leaves its file
// untouched.
void TargetFile::giveBackReservation()
{
    if (!reserved_)
        return;
    giveBack(fd_, sizeBefore_, timesBefore_);
    reserved_ = false;
    note();
}

void TargetFile::placing()
{
    reserved_ = false;
    note();
}

// The C library writes zero bytes past the end, reading what is there to
// leave it as it is, where the file could be opened for reading.
int TargetFile::reserveWhereAskedFor()
{
    if (!reserveWhenPlaced_)
        return 0;
    const int e = ::posix_fallocate(fd_, 0, size_);
    // No reservation to be had (a file this process may not read): copied
    // as it is.
    if (e == 0 || e == EOPNOTSUPP || e == ENOSYS || e == EBADF)
        return 0;
    // A reservation that failed part way may have grown the file: cut back,
    // the content and the times are as they were.
    (void)::ftruncate(fd_, sizeBefore_);
    (void)::futimens(fd_, timesBefore_);
    return e;
}

int TargetFile::endAtContent()
{
    return ::ftruncate(fd_, size_) != 0 ? errno : 0;
}

int TargetFile::close(bool sync)
{
    if (sync && ::fsync(fd_) != 0)
        return errno;
    unlock();
    const int closed = ::close(fd_);
    fd_ = -1;
    reserveWhenPlaced_ = false;
    return closed != 0 ? errno : 0;
}

void TargetFile::abandon()
{
    if (fd_ < 0)
        return;
    giveBackReservation();
    unlock();
    ::close(fd_);
    fd_ = -1;
    forgetRecord(record_);
    reserveWhenPlaced_ = false;
}

} // namespace file_output
