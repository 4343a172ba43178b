#include "file_output.h"
#include "program_start.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <pthread.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// ---- what a signal sets right ----------------------------------------------------

// Fixed slots, so that the handler reads nothing that may be freed under it.
// A slot is 0 free, 1 being filled, 2 in use: the path of a temporary to
// remove, or (descriptor >= 0) a file an output holds open, whose
// reservation past its end it has not used yet, and the descriptor of the
// lock the output took on it (-1 none).
struct Slot {
    std::atomic<int> state{0};
    std::atomic<pid_t> owner{0};
    char path[PATH_MAX];
    int descriptor = -1;
    int lockDescriptor = -1;
    bool reserved = false;
    off_t sizeBefore = 0;
    timespec timesBefore[2] = {};  // access, modification
};
constexpr int SlotCount = 64;
Slot slots[SlotCount];

// Every signal whose default action ends the process.
const int removingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM, SIGTERM,
                               SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2};

sigset_t removingSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : removingSignals)
        sigaddset(&set, s);
    return set;
}

extern "C" void removeTemporariesAndEnd(int signal)
{
    removeOutputTemporaries();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal); // delivered with the default action once this returns
}

// Only over the default action: a signal the program ignores stays ignored
// and a handler of its own stays in charge. Looked at before every
// temporary is made, so that a program that reset its signals is covered
// again.
void installHandlers()
{
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    action.sa_mask = removingSet();
    for (int s : removingSignals) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL)
            ::sigaction(s, &action, nullptr);
    }
}

// Scopes of SignalsHeld open in any thread: the thread that takes the
// signals of a threaded program acts only while there is none.
std::mutex placingMutex;
std::condition_variable placingDone;
int placing = 0;

// The removing signals wait while in scope: from a temporary's making until
// it is recorded, so that none ends the process in between and leaves it,
// and while outputs take their places, so that none is left half copied.
// Held in the calling thread; in a threaded program (takeEndingSignalsInOneThread)
// the thread that takes them waits as well.
class SignalsHeld {
public:
    SignalsHeld()
    {
        const sigset_t set = removingSet();
        ::pthread_sigmask(SIG_BLOCK, &set, &old_);
        const std::lock_guard<std::mutex> lock(placingMutex);
        ++placing;
    }
    ~SignalsHeld()
    {
        {
            const std::lock_guard<std::mutex> lock(placingMutex);
            --placing;
        }
        placingDone.notify_all();
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// A free slot, marked as being filled, or -1 when every slot is taken (what
// it would record then merely outlives a signal).
int takeSlot()
{
    for (int i = 0; i < SlotCount; ++i) {
        int expected = 0;
        if (slots[i].state.compare_exchange_strong(expected, 1))
            return i;
    }
    return -1;
}

void useSlot(int slot)
{
    slots[slot].owner.store(::getpid());
    slots[slot].state.store(2);
}

// The slot holding path, or -1.
int recordTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    const int i = takeSlot();
    if (i >= 0) {
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].descriptor = -1;
        useSlot(i);
    }
    return i;
}

void forgetTemporary(int& slot)
{
    if (slot >= 0)
        slots[slot].state.store(0);
    slot = -1;
}

// Space reserved past a file's end and not used is freed, unless the file
// changed size meanwhile (a writer that takes no lock); its times are set
// back as they were where the process may (freeing the space, as reserving
// it, marks the file modified). Safe in a signal handler.
void giveBack(int fd, off_t sizeBefore, const timespec times[2])
{
    struct stat now;
    if (::fstat(fd, &now) != 0 || now.st_size != sizeBefore)
        return;
    (void)::ftruncate(fd, sizeBefore);
    (void)::futimens(fd, times);
}

} // namespace

void removeOutputTemporaries()
{
    // A child forked before its exec still has these slots: they are its
    // parent's files, not its own.
    const pid_t self = ::getpid();
    for (Slot& slot : slots) {
        if (slot.state.load() != 2 || slot.owner.load() != self)
            continue;
        if (slot.descriptor < 0) {
            ::unlink(slot.path);
            continue;
        }
        if (slot.reserved)
            giveBack(slot.descriptor, slot.sizeBefore, slot.timesBefore);
        // Where the lock had to be taken on a descriptor the caller shares,
        // the caller would keep it after the program ended.
        if (slot.lockDescriptor >= 0)
            ::flock(slot.lockDescriptor, LOCK_UN);
    }
}

namespace {

// ---- signals of a threaded program ----------------------------------------------

sigset_t maskBeforeHolding;

extern "C" void unholdInChild() { ::pthread_sigmask(SIG_SETMASK, &maskBeforeHolding, nullptr); }

// Carries out a signal the way the kernel would have in a thread that does
// not block it: the program's handler, nothing when ignored, otherwise the
// end of the process with the temporaries removed.
void actOn(int signal, siginfo_t& info)
{
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0)
        return;
    if (now.sa_flags & SA_SIGINFO) {
        now.sa_sigaction(signal, &info, nullptr);
        return;
    }
    if (now.sa_handler == SIG_IGN)
        return;
    if (now.sa_handler != SIG_DFL && now.sa_handler != removeTemporariesAndEnd) {
        now.sa_handler(signal);
        return;
    }
    removeOutputTemporaries();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal);
}

[[noreturn]] void takeSignals()
{
    const sigset_t set = removingSet();
    for (;;) {
        siginfo_t info {};
        const int signal = ::sigwaitinfo(&set, &info);
        if (signal <= 0)
            continue;
        std::unique_lock<std::mutex> lock(placingMutex);
        placingDone.wait(lock, [] { return placing == 0; });
        actOn(signal, info);
    }
}

} // namespace

void endingSignalsAtTheirDefaults()
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int s : removingSignals)
        ::sigaction(s, &fallback, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void takeEndingSignalsInOneThread()
{
    static std::once_flag taken;
    std::call_once(taken, [] {
        const sigset_t set = removingSet();
        ::pthread_sigmask(SIG_BLOCK, &set, &maskBeforeHolding);
        try {
            std::thread(takeSignals).detach();
        } catch (const std::system_error&) {
            // No thread to take them: they stay with every thread, as before.
            ::pthread_sigmask(SIG_SETMASK, &maskBeforeHolding, nullptr);
            return;
        }
        // What a child execs never inherits the held signals.
        ::pthread_atfork(nullptr, nullptr, unholdInChild);
    });
}

namespace {

// ---- names ----------------------------------------------------------------------

std::string reason(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

bool inProc(const std::string& path)
{
    struct statfs fs;
    return ::statfs(folderOf(path).c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// The name a path reaches once the symbolic links of its last component
// are followed (a dangling link gives the name it points at). Relative names
// stay relative: the folders above the current one need not be searchable.
// openFile is set, and the link kept, when a link names an open file
// through /proc (/dev/stdout): there is no file name to replace.
bool followLinks(const std::string& name, std::string& result, bool& openFile, int& error)
{
    std::string path = name;
    openFile = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            result = path;
            return true;
        }
        if (inProc(path)) {
            openFile = true;
            result = path;
            return true;
        }
        std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        const std::string link(text.data(), static_cast<size_t>(n));
        path = link[0] == '/' ? link : folderOf(path) + "/" + link;
    }
    error = ELOOP;
    return false;
}

// The descriptor of this process that a name followed by followLinks
// names (/proc/self/fd/1 from /dev/stdout, /dev/fd/3, /proc/PID/fd/3 with
// this process's PID), or -1: another process's descriptor, or no number.
int ownDescriptor(const std::string& path)
{
    const std::string base = baseOf(path);
    if (base.empty() || base.size() > 9 || base.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    char* folder = ::realpath(folderOf(path).c_str(), nullptr);
    if (!folder)
        return -1;
    const std::string real = folder;
    std::free(folder);
    const std::string own = "/proc/" + std::to_string(::getpid());
    const bool ours = real == own + "/fd" ||
                      (real.rfind(own + "/task/", 0) == 0 && real.size() > 3 && real.compare(real.size() - 3, 3, "/fd") == 0);
    return ours ? std::atoi(base.c_str()) : -1;
}

// A new file beside the target for its content, with the given mode (before
// the umask); -1 with errno when none can be made there.
int makeTemporary(const std::string& folder, const std::string& base, mode_t mode, std::string& made)
{
    static std::atomic<unsigned> counter{0};
    // A long name must still leave room for the additions.
    const std::string stem = folder + "/." + base.substr(0, 100) + "-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem + std::to_string(counter++) + ".tmp";
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            made = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// An unnamed file to stage content in: nothing to remove afterwards.
int makeAnonymous(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a named one, gone again before
    // any signal could leave it behind.
    const SignalsHeld held;
    std::string name = folder + "/.staged-XXXXXX";
    fd = ::mkostemp(&name[0], O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

std::string temporaryFolder()
{
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// Where content waits for commit when it cannot wait beside its file: the
// temporary folder, else memory. -1 with errno when neither can take it.
int makeStaging(const std::string& folder, bool besideTheFile)
{
    int fd = besideTheFile ? makeAnonymous(folder) : -1;
    if (fd < 0)
        fd = makeAnonymous(temporaryFolder());
    if (fd < 0)
        fd = ::memfd_create("staged-output", MFD_CLOEXEC);
    return fd;
}

// True where renaming over the file would be refused although the folder
// can be written: a sticky folder (as /tmp) and a file of another user.
bool renameRefused(const std::string& file, const struct stat& st)
{
    struct stat folder;
    const uid_t self = ::geteuid();
    return self != 0 && st.st_uid != self && ::stat(folderOf(file).c_str(), &folder) == 0 &&
           (folder.st_mode & S_ISVTX) && folder.st_uid != self;
}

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

// True when the open file of the descriptor holds a lock taken with flock
// already: one its caller took before handing it over (the open file is
// the caller's too). The kernel lists such locks with the descriptor.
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

bool writeAll(int fd, const char* data, size_t size, int& error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// ---- OutputFile -------------------------------------------------------------------

struct OutputFile::State {
    Method method = Method::Closed;
    Options options;
    std::string name, target, error;
    int errorNumber = 0;    // the system's number of error
    std::string temporary;  // Replace: the temporary renamed over the file at commit
    int slot = -1;          // its signal-time record
    int fd = -1;            // what the stream writes to: a device, FIFO, pipe or
                            // terminal itself, else where the content waits for commit
    int targetFd = -1;      // CopyIn, a file's Descriptor: the file the content goes into at commit
    int lockFd = -1;        // while locked: the descriptor holding this output's lock on
                            // targetFd's file
    bool locked = false;    // targetFd's file locked by this output
    int targetSlot = -1;    // the signal-time record of that lock and reservation
    bool prepared = false;  // content finished and checked: only its placing is left
    off_t stagedSize = 0;   // CopyIn, a staged Descriptor: the content's length
    off_t sizeBefore = 0;   // the target's size when it was locked
    timespec timesBefore[2] = {}; // and its access and modification times
    bool reserved = false;  // space reserved past the target's end, not yet written
    bool reserveWhenPlaced = false; // CopyIn on a file system without reservations
    FILE* stream = nullptr;
    int writeError = 0;     // the first failed write
    std::vector<char> buffer;

    static ssize_t streamWrite(void* cookie, const char* data, size_t size)
    {
        State& s = *static_cast<State*>(cookie);
        if (s.writeError)
            return 0;
        // Short only on failure, which marks the stream as failed.
        int error = 0;
        if (!writeAll(s.fd, data, size, error)) {
            s.writeError = error;
            return 0;
        }
        return static_cast<ssize_t>(size);
    }
    static int streamClose(void*) { return 0; } // the descriptor is closed at commit

    bool fail(int e)
    {
        // EWOULDBLOCK reaches here only from the wait for a lock.
        error = e == EWOULDBLOCK ? "The file is locked by another process" : reason(e);
        errorNumber = e;
        close(true);
        return false;
    }

    bool openStream()
    {
        cookie_io_functions_t io{};
        io.write = streamWrite;
        io.close = streamClose;
        stream = ::fopencookie(this, "w", io);
        if (!stream)
            return false;
        buffer.resize(1 << 16);
        std::setvbuf(stream, buffer.data(), _IOFBF, buffer.size());
        return true;
    }

    // Flushes and closes the stream: 0, or the error of a write.
    int endStream()
    {
        int e = 0;
        if (stream) {
            if (std::fflush(stream) != 0)
                e = writeError ? writeError : EIO;
            std::fclose(stream);
            stream = nullptr;
        }
        return e ? e : writeError;
    }

    // Closes every descriptor; drops the named temporary when asked.
    void close(bool dropTemporary)
    {
        if (stream) {
            std::fclose(stream);
            stream = nullptr;
        }
        if (fd >= 0)
            ::close(fd);
        if (targetFd >= 0) {
            giveBackReservation();
            unlock();
            ::close(targetFd);
        }
        fd = targetFd = -1;
        if (dropTemporary && !temporary.empty())
            ::unlink(temporary.c_str());
        temporary.clear();
        forgetTemporary(slot);
        forgetTemporary(targetSlot);
        method = Method::Closed;
        writeError = 0;
        prepared = false;
        reserveWhenPlaced = false;
    }

    // Released before its descriptor is closed, and no longer recorded from
    // the moment it is released: where the lock had to be taken on a
    // descriptor the caller shares, one left would outlive the program and
    // hold up every later writer.
    void unlock()
    {
        if (!locked)
            return;
        const SignalsHeld held;
        locked = false;
        noteTarget();
        ::flock(lockFd, LOCK_UN);
        if (lockFd != targetFd)
            ::close(lockFd);
        lockFd = -1;
    }

    // What a signal that ends the process must set right in the target file
    // (the lock, the reservation) recorded anew: the new record is in use
    // before the old one goes, so that a signal in between finds at least
    // one (doing either twice does no harm).
    void noteTarget()
    {
        int next = -1;
        if ((locked || reserved) && (next = takeSlot()) >= 0) {
            Slot& record = slots[next];
            record.descriptor = targetFd;
            record.lockDescriptor = locked ? lockFd : -1;
            record.reserved = reserved;
            record.sizeBefore = sizeBefore;
            record.timesBefore[0] = timesBefore[0];
            record.timesBefore[1] = timesBefore[1];
            useSlot(next);
        }
        forgetTemporary(targetSlot);
        targetSlot = next;
    }

    // The descriptor to take this output's lock through: the file this
    // output opened itself, or for a descriptor handed over, an open file of
    // its own of the same file, whose lock ends with the process however it
    // ends (the caller's open file would keep a lock taken through it even
    // past a SIGKILL). Only where no such file can be opened is the shared
    // one used; a signal that ends the process then releases the lock.
    int lockDescriptor() const
    {
        if (method != Method::Descriptor)
            return targetFd;
        const std::string own = "/proc/self/fd/" + std::to_string(targetFd);
        for (const int access : {O_RDONLY, O_WRONLY}) {
            const int reopened = ::open(own.c_str(), access | O_CLOEXEC | O_NOCTTY);
            if (reopened >= 0)
                return reopened;
        }
        return targetFd;
    }

    // Takes the exclusive lock on the target file, so that two outputs
    // copied into one file at the same moment do not mix their content. 0
    // with locked set; 0 without it where the file system has no locks (the
    // copy still goes ahead) or where the file's lock is the caller's
    // already (it stays the caller's, as it was); EWOULDBLOCK when another
    // process kept the lock past the wait; or the system's reason.
    int lock()
    {
        // Only a descriptor handed over shares its open file with a caller;
        // a file this output opened holds no lock yet.
        if (method == Method::Descriptor && holdsAFlockLock(targetFd))
            return 0;
        // Recorded before it is asked for: a signal that comes as the lock is
        // granted still finds it (releasing one not held does nothing).
        lockFd = lockDescriptor();
        locked = true;
        noteTarget();
        int e = ::flock(lockFd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (e == EWOULDBLOCK)
            e = waitForLock(lockFd, lockWaitMilliseconds);
        if (e)
            unlock();
        return e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS ? 0 : e;
    }

    bool openDirect()
    {
        const int target = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (options.noWait ? O_NONBLOCK : 0));
        if (target < 0)
            return fail(errno);
        // Only the open must not wait: once a reader is there, the writes
        // go at its pace.
        if (options.noWait) {
            const int flags = ::fcntl(target, F_GETFL);
            if (flags < 0 || ::fcntl(target, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                const int e = errno;
                ::close(target);
                return fail(e);
            }
        }
        fd = target;
        method = Method::Direct;
        return true;
    }

    // Written through a duplicate of the descriptor, which shares its
    // position and append mode: a regular file at commit, so that an
    // abandoned output adds nothing to it; anything else (a pipe, a
    // terminal) as it is written, as a device is.
    bool openDescriptor(int descriptor)
    {
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0)
            return fail(errno);
        if ((flags & O_ACCMODE) == O_RDONLY)
            return fail(EBADF);
        const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        if (copy < 0)
            return fail(errno);
        method = Method::Descriptor;
        struct stat st;
        if (::fstat(copy, &st) != 0 || !S_ISREG(st.st_mode)) {
            fd = copy;
            return true;
        }
        targetFd = copy;
        fd = makeStaging(std::string(), false);
        return fd >= 0 || fail(errno);
    }

    // The replaced file's owner and group where this process may set them,
    // then its mode (set after, since a change of owner clears set-id bits;
    // those are dropped when the owner could not be kept).
    void keepOwnerAndMode(const struct stat& old)
    {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        mode_t mode = old.st_mode & 07777;
        struct stat now;
        if (::fstat(fd, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid)
            mode &= 0777;
        ::fchmod(fd, mode);
    }

    bool openReplace(bool existed, const struct stat& old)
    {
        // No signal comes between the temporary's making and its record.
        int made = 0;
        {
            const SignalsHeld held;
            fd = makeTemporary(folderOf(target), baseOf(target), existed ? 0600 : 0666, temporary);
            made = errno;
            if (fd >= 0)
                slot = recordTemporary(absolute(temporary));
        }
        if (fd < 0) {
            if (existed)
                return openCopyIn(false);
            return fail(made);
        }
        if (existed)
            keepOwnerAndMode(old);
        method = Method::Replace;
        return true;
    }

    // The file must be writable now; its content changes only at commit.
    // Opened for reading too where it may be read: where the file system
    // cannot reserve space itself, the C library reserves it by writing, and
    // reads to leave what is there as it is.
    bool openCopyIn(bool openFile)
    {
        targetFd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (targetFd < 0 && errno == EACCES)
            targetFd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (targetFd < 0)
            return fail(errno);
        fd = makeStaging(folderOf(target), !openFile);
        if (fd < 0)
            return fail(errno);
        method = Method::CopyIn;
        return true;
    }

    int syncIfAsked(int descriptor) const
    {
        return options.sync && ::fsync(descriptor) != 0 ? errno : 0;
    }

    // Writes the staged content to the file's descriptor: at offset 0 when
    // positioned, else at the descriptor's own position.
    int copyStaged(bool positioned)
    {
        std::vector<char> chunk(1 << 16);
        off_t at = 0;
        for (;;) {
            const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), at);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return 0;
            for (size_t done = 0; done < static_cast<size_t>(n);) {
                const ssize_t w = positioned ? ::pwrite(targetFd, chunk.data() + done, static_cast<size_t>(n) - done,
                                                        at + static_cast<off_t>(done))
                                             : ::write(targetFd, chunk.data() + done, static_cast<size_t>(n) - done);
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    return errno;
                }
                done += static_cast<size_t>(w);
            }
            at += n;
        }
    }

    // Takes the lock of the file the staged content goes into and reserves
    // the space for that content in it without changing the file: blocks
    // past its end that its size does not reach yet, from offset 0 (a copy
    // in place) or from the descriptor's position (an addition). Where the
    // file system has no such reservation, a copy in place reserves by
    // writing when it is placed (reserveByWriting).
    int lockAndReserve(bool positioned)
    {
        struct stat staged;
        if (::fstat(fd, &staged) != 0)
            return errno;
        stagedSize = staged.st_size;
        if (const int e = lock())
            return e;
        struct stat now;
        if (::fstat(targetFd, &now) != 0)
            return errno;
        sizeBefore = now.st_size;
        timesBefore[0] = now.st_atim;
        timesBefore[1] = now.st_mtim;
        if (stagedSize == 0)
            return 0;
        off_t at = 0;
        if (!positioned) {
            const int flags = ::fcntl(targetFd, F_GETFL);
            at = (flags >= 0 && (flags & O_APPEND)) ? now.st_size : ::lseek(targetFd, 0, SEEK_CUR);
            if (at < 0)
                return 0;
        }
        // A reservation past the end does not meet the process's file size
        // limit, which the writes would: that is checked here.
        rlimit limit {};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            static_cast<rlim_t>(at + stagedSize) > limit.rlim_cur)
            return EFBIG;
        int e = 0;
        {
            // Reserved and recorded as one: a signal that ends the process
            // gives back what is reserved.
            const SignalsHeld held;
            e = ::fallocate(targetFd, FALLOC_FL_KEEP_SIZE, at, stagedSize) == 0 ? 0 : errno;
            if (e == EOPNOTSUPP || e == ENOSYS) {
                reserveWhenPlaced = positioned;
                return 0;
            }
            // Even a failed reservation may have kept blocks past the end.
            reserved = true;
            noteTarget();
        }
        if (e)
            giveBackReservation();
        return e;
    }

    // Blocks reserved past the file's end and never written are freed, the
    // file's times as they were: an output that is not committed leaves its
    // file untouched.
    void giveBackReservation()
    {
        if (!reserved)
            return;
        giveBack(targetFd, sizeBefore, timesBefore);
        reserved = false;
        noteTarget();
    }

    // A file system without reservations gets one from the C library, which
    // writes zero bytes past the end (reading what is there to leave it as
    // it is, where the file could be opened for reading).
    int reserveByWriting()
    {
        const int e = ::posix_fallocate(targetFd, 0, stagedSize);
        // No reservation to be had (a file this process may not read):
        // copied as it is.
        if (e == 0 || e == EOPNOTSUPP || e == ENOSYS || e == EBADF)
            return 0;
        // A reservation that failed part way may have grown the file: cut
        // back, the content and the times are as they were.
        (void)::ftruncate(targetFd, sizeBefore);
        (void)::futimens(targetFd, timesBefore);
        return e;
    }

    // The file the content went into: on the disk when asked, unlocked,
    // then closed.
    int closeTarget()
    {
        if (int e = syncIfAsked(targetFd))
            return e;
        unlock();
        const int closed = ::close(targetFd);
        targetFd = -1;
        return closed != 0 ? errno : 0;
    }

    // The temporary takes the file's name: renamed over the file, or, for a
    // new file only, linked to the name (which fails when the name was taken
    // meanwhile) and then dropped. A file system without hard links has the
    // rename that refuses to replace.
    bool placeTemporary()
    {
        if (!options.createNew)
            return ::rename(temporary.c_str(), target.c_str()) == 0;
        if (::link(temporary.c_str(), target.c_str()) != 0) {
            if (errno != EPERM && errno != EOPNOTSUPP)
                return false;
            return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
        }
        ::unlink(temporary.c_str());
        return true;
    }

    // The descriptor the content was written to, closed and checked.
    int closeContent()
    {
        const int closed = ::close(fd);
        fd = -1;
        return closed != 0 ? errno : 0;
    }

    // The first step of a commit: the content complete where it waits (a
    // temporary, a staging file) or where it goes (a device, a FIFO, a pipe)
    // and every write, flush and close checked; for a copy into a file, its
    // lock taken and its space reserved. No file is touched yet. False, with
    // error(), and the output abandoned, on a failure.
    bool prepare()
    {
        if (method == Method::Closed || prepared)
            return true;
        int e = endStream();
        if (!e) {
            switch (method) {
            case Method::Closed:
                break;
            case Method::Replace:
                e = syncIfAsked(fd);
                [[fallthrough]];
            case Method::Direct:
                // A device or a FIFO has nothing to sync: its content is
                // where it goes.
                if (!e)
                    e = closeContent();
                break;
            case Method::Descriptor:
                e = targetFd >= 0 ? lockAndReserve(false) : closeContent();
                break;
            case Method::CopyIn:
                e = lockAndReserve(true);
                break;
            }
        }
        if (e)
            return fail(e);
        prepared = true;
        return true;
    }

    // The second step, with the ending signals held by the caller: the
    // prepared content takes the file's place.
    bool place()
    {
        // From here the reserved space is the content's, whatever happens.
        reserved = false;
        noteTarget();
        int e = 0;
        switch (method) {
        case Method::Closed:
            return true;
        case Method::Direct:
            break;
        case Method::Replace:
            if (!placeTemporary())
                e = errno;
            break;
        case Method::Descriptor:
            if (targetFd >= 0 && !(e = copyStaged(false)))
                e = closeTarget();
            break;
        case Method::CopyIn:
            if (reserveWhenPlaced)
                e = reserveByWriting();
            if (!e && !(e = copyStaged(true)))
                e = ::ftruncate(targetFd, stagedSize) != 0 ? errno : closeTarget();
            break;
        }
        if (e)
            return fail(e);
        // Placed or copied: a renamed temporary is the file now (forgotten
        // before any held signal could remove it), a staged copy has no name.
        temporary.clear();
        forgetTemporary(slot);
        close(false);
        error.clear();
        errorNumber = 0;
        return true;
    }
};

OutputFile::OutputFile() : state(std::make_unique<State>()) {}

OutputFile::~OutputFile()
{
    if (state)
        abandon();
}

OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this != &other) {
        if (state)
            abandon();
        state = std::move(other.state);
    }
    return *this;
}

bool OutputFile::open(const std::string& name, const Options& options)
{
    if (!state)
        state = std::make_unique<State>();
    abandon();
    State& s = *state;
    s.name = name;
    s.target = name;
    s.options = options;
    s.error.clear();
    s.errorNumber = 0;
    if (name.empty())
        return s.fail(ENOENT);
    // Before any temporary, lock or reservation of whatever kind of output:
    // a signal that ends the process at any moment from here sets each
    // right.
    installHandlers();
    bool openFile = false;
    int e = 0;
    if (!followLinks(name, s.target, openFile, e))
        return s.fail(e);
    const int descriptor = openFile ? ownDescriptor(s.target) : -1;
    // Only a descriptor the program was handed: one it opened itself (a
    // temporary of another output) is no output of the user's.
    if (descriptor >= 0 && !openAtStart(descriptor))
        return s.fail(EBADF);
    s.target = descriptor >= 0 ? name : s.target;
    struct stat st;
    if (options.createNew) {
        if (::lstat(name.c_str(), &st) == 0)
            return s.fail(EEXIST);
        if (errno != ENOENT)
            return s.fail(errno);
    }
    bool existed = ::stat(name.c_str(), &st) == 0;
    if (!existed && errno != ENOENT)
        return s.fail(errno);
    if (existed && S_ISDIR(st.st_mode))
        return s.fail(EISDIR);
    if (descriptor >= 0) {
        if (!s.openDescriptor(descriptor))
            return false;
    } else if (existed && !S_ISREG(st.st_mode)) {
        s.target = name;
        if (!s.openDirect())
            return false;
    } else {
        if (existed && s.options.keepWriteProtected && ::faccessat(AT_FDCWD, s.target.c_str(), W_OK, AT_EACCESS) != 0)
            return s.fail(errno);
        const bool copy = existed && (openFile || st.st_nlink > 1 || renameRefused(s.target, st));
        if (!(copy ? s.openCopyIn(openFile) : s.openReplace(existed, st)))
            return false;
    }
    if (!s.openStream()) {
        const int e = errno ? errno : ENOMEM;
        return s.fail(e);
    }
    return true;
}

FILE* OutputFile::stream() const { return state ? state->stream : nullptr; }

bool OutputFile::write(const void* data, size_t size)
{
    if (!state || !state->stream)
        return false;
    return std::fwrite(data, 1, size, state->stream) == size && !state->writeError;
}

bool OutputFile::commit() { return commitTogether({this}) == nullptr; }

OutputFile* commitTogether(const std::vector<OutputFile*>& outputs)
{
    // The output that failed, with every output abandoned.
    const auto failed = [&outputs](OutputFile* out) {
        for (OutputFile* other : outputs)
            other->abandon();
        return out;
    };
    for (OutputFile* out : outputs)
        if (out->state && !out->state->prepare())
            return failed(out);
    const SignalsHeld held;
    for (OutputFile* out : outputs)
        if (out->state && !out->state->place())
            return failed(out);
    return nullptr;
}

void OutputFile::abandon()
{
    if (!state || state->method == Method::Closed)
        return;
    // What is still buffered is not wanted: it must not reach a file
    // written in place, nor a device.
    if (state->stream)
        ::__fpurge(state->stream);
    state->close(true);
}

bool OutputFile::isOpen() const { return state && state->method != Method::Closed; }

OutputFile::Method OutputFile::method() const { return state ? state->method : Method::Closed; }

const std::string& OutputFile::name() const
{
    static const std::string none;
    return state ? state->name : none;
}

const std::string& OutputFile::target() const
{
    static const std::string none;
    return state ? state->target : none;
}

int OutputFile::errorNumber() const { return state ? state->errorNumber : 0; }

const std::string& OutputFile::error() const
{
    static const std::string none;
    return state ? state->error : none;
}

bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error, const OutputFile::Options& options)
{
    OutputFile out;
    if (out.open(path, options)) {
        out.write(bytes);
        if (out.commit()) {
            error.clear();
            return true;
        }
    }
    error = out.error();
    return false;
}

bool sameOutputFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat sa, sb;
    const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA || hasB)
        return hasA && hasB && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Neither exists: the files that writing them would create.
    auto created = [](const std::string& name) {
        std::string target;
        bool openFile = false;
        int e = 0;
        if (!followLinks(name, target, openFile, e))
            target = name;
        char* folder = ::realpath(folderOf(target).c_str(), nullptr);
        if (!folder)
            return absolute(target);
        std::string result = std::string(folder) + "/" + baseOf(target);
        std::free(folder);
        return result;
    };
    return created(a) == created(b);
}
