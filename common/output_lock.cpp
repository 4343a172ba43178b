#include "output_lock.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A lock that another process holds is waited for this long at most: a run,
// a save or a settings write must not hang on a file somebody keeps locked.
constexpr long lockWaitMilliseconds = 3000;

// While a wait in the kernel lasts, it is interrupted this often to look at
// the time: a single alarm could come before the wait begins (a thread held
// up between the two) and leave it without end.
constexpr long lockLookMilliseconds = 50;

long long monotonicMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Attempts without waiting, a short pause between them, until the
// deadline: for when no timer can interrupt a wait (no room for a queued
// signal).
int pollForLock(int fd, long long deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return errno;
        if (monotonicMilliseconds() >= deadline)
            return EWOULDBLOCK;
        const timespec pause {0, lockLookMilliseconds * 1000000 / 2};
        ::nanosleep(&pause, nullptr);
    }
}

extern "C" void endLockWait(int) {}

int lockTimerSignal() { return SIGRTMIN + 3; }

// The timer signal's action is the process's, while the timers are each
// thread's own: the quiet handler stays in place from the first wait that
// begins until the last one still running has ended, and only then is the
// program's own action put back.
std::mutex lockWaitsMutex;
int lockWaits = 0;
struct sigaction actionBeforeLockWaits;

// False when the quiet handler cannot be put in place.
bool beginLockWait()
{
    const std::lock_guard<std::mutex> lock(lockWaitsMutex);
    if (lockWaits == 0) {
        struct sigaction quiet {};
        quiet.sa_handler = endLockWait; // no SA_RESTART: the wait ends with EINTR
        sigemptyset(&quiet.sa_mask);
        if (::sigaction(lockTimerSignal(), &quiet, &actionBeforeLockWaits) != 0)
            return false;
    }
    ++lockWaits;
    return true;
}

void endLockWaitScope()
{
    const std::lock_guard<std::mutex> lock(lockWaitsMutex);
    if (--lockWaits == 0)
        ::sigaction(lockTimerSignal(), &actionBeforeLockWaits, nullptr);
}

// Waits in the kernel for the exclusive lock (so the wait shows in
// /proc/locks and ends the moment the lock is free), for the given time at
// most: a repeating timer of this thread's own interrupts the wait with a
// real-time signal that has a quiet handler while any thread waits, and the
// time is looked at each time. Where no such timer can be had, the lock is
// asked for again and again instead. EWOULDBLOCK when the time ran out. Any
// number of threads may wait at once.
int waitForLock(int fd, long milliseconds)
{
    const long long deadline = monotonicMilliseconds() + milliseconds;
    const int timerSignal = lockTimerSignal();
    if (!beginLockWait())
        return pollForLock(fd, deadline);
    sigset_t timerOnly, mask;
    sigemptyset(&timerOnly);
    sigaddset(&timerOnly, timerSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &timerOnly, &mask);
    sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = timerSignal;
    event._sigev_un._tid = ::gettid();
    timer_t timer;
    itimerspec every {};
    every.it_interval.tv_nsec = lockLookMilliseconds * 1000000;
    every.it_value = every.it_interval;
    int e = 0;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        e = pollForLock(fd, deadline);
    } else if (::timer_settime(timer, 0, &every, nullptr) != 0) {
        ::timer_delete(timer);
        e = pollForLock(fd, deadline);
    } else {
        for (;;) {
            if (::flock(fd, LOCK_EX) == 0)
                break;
            if (errno != EINTR) {
                e = errno;
                break;
            }
            if (monotonicMilliseconds() >= deadline) {
                e = EWOULDBLOCK;
                break;
            }
        }
        // A signal of the timer that came meanwhile has been taken by the
        // quiet handler by the time this call returns.
        ::timer_delete(timer);
    }
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    endLockWaitScope();
    return e;
}

} // namespace

namespace file_output {

int takeExclusiveLock(int fd)
{
    const int e = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    return e == EWOULDBLOCK ? waitForLock(fd, lockWaitMilliseconds) : e;
}

bool holdsAFlockLock(int fd)
{
    const std::string info = "/proc/self/fdinfo/" + std::to_string(fd);
    const int in = ::open(info.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(in, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(in);
    for (size_t at = 0; (at = text.find("lock:", at)) != std::string::npos; ++at) {
        const size_t end = text.find('\n', at);
        if (text.substr(at, end - at).find(" FLOCK ") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace file_output
