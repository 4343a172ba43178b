/*
 * Works out which file an output name really reaches and creates the places its content waits in.
 * A name first goes through followLinks, whose result ownDescriptor expects, since it resolves
 * only the folder and reads the last component as a number. The makers return an open descriptor
 * the caller must close, or -1. Apart from the atomic counter behind temporary names, the
 * functions share no state of their own.
 */
#include "output_paths.h"

#include "output_signals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace file_output {

namespace {

bool inProc(const std::string& path)
{
    struct statfs fs;
    return ::statfs(folderOf(path).c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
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
    // mkostemp fills in the X's inside name itself, so the unlink below gets the name really made;
    // the open descriptor keeps the content alive.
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

} // namespace

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // "/a" gives "/", not an empty string; "d/a" gives "d".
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

bool followLinks(const std::string& name, std::string& result, bool& openFile, int& error)
{
    std::string path = name;
    openFile = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A failed lstat still counts as success: the file may not exist yet, and the later open
        // reports any real trouble.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            result = path;
            return true;
        }
        // The text of a /proc descriptor link may be no path at all, such as "pipe:[123]", so it
        // must not be followed as one.
        if (inProc(path)) {
            openFile = true;
            result = path;
            return true;
        }
        // Some file systems report size 0 for a link, hence the PATH_MAX fallback.
        std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        const std::string link(text.data(), static_cast<size_t>(n));
        // A relative link counts from the link's own folder: "out/a" pointing at "b" becomes
        // "out/b".
        path = link[0] == '/' ? link : folderOf(path) + "/" + link;
    }
    error = ELOOP;
    return false;
}

int ownDescriptor(const std::string& path)
{
    const std::string base = baseOf(path);
    // At most nine digits, so atoi below cannot overflow an int.
    if (base.empty() || base.size() > 9 || base.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // Only the folder is resolved, turning /proc/self into /proc/PID; resolving the last component
    // too would lose the descriptor's number.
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

int makeTemporary(const std::string& folder, const std::string& base, mode_t mode, std::string& made)
{
    static std::atomic<unsigned> counter{0};
    // A long name must still leave room for the additions.
    const std::string stem = folder + "/." + base.substr(0, 100) + "-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For base "a.bin" in process 812 the first name is ".a.bin-812-0.tmp". The counter
        // separates threads and outputs; O_EXCL turns a leftover of that name into EEXIST, and the
        // next number is tried.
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

int makeStaging(const std::string& folder, bool besideTheFile)
{
    int fd = besideTheFile ? makeAnonymous(folder) : -1;
    if (fd < 0)
        fd = makeAnonymous(temporaryFolder());
    if (fd < 0)
        fd = ::memfd_create("staged-output", MFD_CLOEXEC);
    return fd;
}

bool renameRefused(const std::string& file, const struct stat& st)
{
    struct stat folder;
    const uid_t self = ::geteuid();
    // The superuser, the file's owner and the folder's owner may all rename in a sticky folder, so
    // each gives false.
    return self != 0 && st.st_uid != self && ::stat(folderOf(file).c_str(), &folder) == 0 &&
           (folder.st_mode & S_ISVTX) && folder.st_uid != self;
}

} // namespace file_output
