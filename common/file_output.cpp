#include "file_output.h"

#include "output_paths.h"
#include "output_signals.h"
#include "output_target.h"
#include "program_start.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace file_output;

namespace {

std::string reason(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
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
    TargetFile copiedInto;  // CopyIn, a file's Descriptor: the file the content goes into at commit
    bool prepared = false;  // content finished and checked: only its placing is left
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
        fd = -1;
        copiedInto.abandon();
        if (dropTemporary && !temporary.empty())
            ::unlink(temporary.c_str());
        temporary.clear();
        forgetRecord(slot);
        method = Method::Closed;
        writeError = 0;
        prepared = false;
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
        copiedInto.take(copy, true);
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
        int file = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (file < 0 && errno == EACCES)
            file = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (file < 0)
            return fail(errno);
        copiedInto.take(file, false);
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
        const int targetFd = copiedInto.descriptor();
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

    // The file the staged content goes into locked, and the space for the
    // content reserved in it.
    int lockAndReserve(bool positioned)
    {
        struct stat staged;
        if (::fstat(fd, &staged) != 0)
            return errno;
        return copiedInto.lockAndReserve(staged.st_size, positioned);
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
                e = copiedInto.isOpen() ? lockAndReserve(false) : closeContent();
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
        copiedInto.placing();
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
            if (copiedInto.isOpen() && !(e = copyStaged(false)))
                e = copiedInto.close(options.sync);
            break;
        case Method::CopyIn:
            e = copiedInto.reserveWhereAskedFor();
            if (!e && !(e = copyStaged(true)) && !(e = copiedInto.endAtContent()))
                e = copiedInto.close(options.sync);
            break;
        }
        if (e)
            return fail(e);
        // Placed or copied: a renamed temporary is the file now (forgotten
        // before any held signal could remove it), a staged copy has no name.
        temporary.clear();
        forgetRecord(slot);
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
