#include "program_start.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

std::once_flag started;
std::set<int>* inherited = nullptr; // kept to the end of the program

// The standard streams the program was started without: given the null
// device, but never handed over by the caller.
std::set<int> openNullOnClosedStreams()
{
    std::set<int> closed;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        closed.insert(fd);
        // The lowest free number is fd itself: the streams below it are open.
        const int made = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (made >= 0 && made != fd) {
            ::dup2(made, fd);
            ::close(made);
        }
    }
    return closed;
}

void noteOpenDescriptors(const std::set<int>& closed)
{
    inherited = new std::set<int>;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && !*end && fd != own && fd >= 0 && fd <= INT_MAX)
                inherited->insert(static_cast<int>(fd));
        }
        ::closedir(dir);
    } else {
        // No /proc: every number up to the limit is asked.
        const long limit = ::sysconf(_SC_OPEN_MAX);
        for (int fd = 0; fd < (limit > 0 && limit < 65536 ? limit : 1024); ++fd)
            if (::fcntl(fd, F_GETFD) >= 0)
                inherited->insert(fd);
    }
    for (int fd : closed)
        inherited->erase(fd);
}

} // namespace

void startProgram()
{
    std::call_once(started, [] {
        noteOpenDescriptors(openNullOnClosedStreams());
    });
}

bool openAtStart(int fd)
{
    return inherited && inherited->count(fd) != 0;
}
