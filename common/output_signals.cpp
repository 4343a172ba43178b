#include "output_signals.h"

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// ---- the records --------------------------------------------------------------------

// Fixed slots, so that the handler reads nothing that may be freed under it.
// A slot is 0 free, 1 being filled, 2 in use: the path of a temporary to
// remove, or (target.descriptor >= 0) a file an output holds open.
struct Slot {
    std::atomic<int> state{0};
    std::atomic<pid_t> owner{0};
    char path[PATH_MAX];
    file_output::TargetRecord target;
};
constexpr int SlotCount = 64;
Slot slots[SlotCount];

// A free slot, marked as being filled, or -1 when every slot is taken.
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

// ---- the handler ---------------------------------------------------------------------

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

// Scopes of SignalsHeld open in any thread: the thread that takes the
// signals of a threaded program acts only while there is none.
std::mutex placingMutex;
std::condition_variable placingDone;
int placing = 0;

} // namespace

namespace file_output {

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

SignalsHeld::SignalsHeld()
{
    const sigset_t set = removingSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
    const std::lock_guard<std::mutex> lock(placingMutex);
    ++placing;
}

SignalsHeld::~SignalsHeld()
{
    {
        const std::lock_guard<std::mutex> lock(placingMutex);
        --placing;
    }
    placingDone.notify_all();
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

int recordTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    const int i = takeSlot();
    if (i >= 0) {
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].target = TargetRecord{};
        useSlot(i);
    }
    return i;
}

int recordTarget(const TargetRecord& target)
{
    const int i = takeSlot();
    if (i >= 0) {
        slots[i].target = target;
        useSlot(i);
    }
    return i;
}

void forgetRecord(int& record)
{
    if (record >= 0)
        slots[record].state.store(0);
    record = -1;
}

void giveBack(int fd, off_t sizeBefore, const timespec times[2])
{
    struct stat now;
    if (::fstat(fd, &now) != 0 || now.st_size != sizeBefore)
        return;
    (void)::ftruncate(fd, sizeBefore);
    (void)::futimens(fd, times);
}

} // namespace file_output

void removeOutputTemporaries()
{
    // A child forked before its exec still has these slots: they are its
    // parent's files, not its own.
    const pid_t self = ::getpid();
    for (Slot& slot : slots) {
        if (slot.state.load() != 2 || slot.owner.load() != self)
            continue;
        const file_output::TargetRecord& target = slot.target;
        if (target.descriptor < 0) {
            ::unlink(slot.path);
            continue;
        }
        if (target.reserved)
            file_output::giveBack(target.descriptor, target.sizeBefore, target.timesBefore);
        // Where the lock had to be taken on a descriptor the caller shares,
        // the caller would keep it after the program ended.
        if (target.lockDescriptor >= 0)
            ::flock(target.lockDescriptor, LOCK_UN);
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
