// Writing a user's file the way Unix tools do.
//
// An output that exists and is not a regular file (a device, a FIFO, a
// socket, a terminal) is written as it is, as the content is written, as
// every streaming tool writes one: no temporary, no rename, never removed; a
// failure after it got its content is told by commit's result. A name of a
// descriptor the process was started with (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N; see program_start.h) is written through that descriptor,
// at its position and in its append mode, never reopened, cut or renamed:
// a pipe or a terminal as the content is written, a regular file at commit;
// a name of any other descriptor of the process is refused ("Bad file
// descriptor"). A
// symbolic link is followed, never replaced; a dangling link creates the
// file it names. A regular file is written to a temporary in its own folder
// that takes the file's place only at commit, with the old file's mode and,
// where the process may set them, its owner and group; the earlier file
// stays whole until then and after any failure. Where a rename would break
// something or be refused (more than one hard link, a name of an open file
// under /proc, another user's file in a sticky folder) or no temporary can
// be made beside the file (a folder the user may not write), the new content
// is staged elsewhere (TMPDIR, else memory) and copied into the file in
// place at commit: under an exclusive lock on the file (flock, through an
// open file of the output's own, so that the lock ends with the process
// however it ends; another process's lock is waited for a few seconds at
// most; a lock the caller holds on a descriptor it handed over is used and
// left to it), and only
// once the space for the new content is reserved in it (posix_fallocate),
// so that a full disk leaves the earlier file as it was, its times too. (A file system
// without reservations gets one from the C library, which writes zero bytes
// past the end; only a file there that the process may write but not read
// is copied into without one.)
//
// Every write, flush and close is checked: a failure makes commit return
// false with the system's reason, removes the temporary and leaves the
// earlier file as it was. From the first output opened, every signal whose
// default action ends the process (those not ignored and not handled by the
// program already) removes the temporaries, gives back reserved space (the
// file's times as they were) and releases the locks taken before the
// process ends as the signal says; such signals wait while a temporary is
// made and recorded, while space is reserved, and while outputs are placed.
// Any number of threads may write outputs, and wait for locks, at once.
//
// No toolkit types: the assemblers, the editor's save and the settings files
// all write through this. Its pieces, each of which reads alone: the names
// and the places content waits in (output_paths.h), the wait for a lock
// (output_lock.h), a file copied into in place (output_target.h), and what
// a signal sets right (output_signals.h).
#pragma once

#include "output_signals.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class OutputFile {
public:
    // How an open output reaches its file.
    enum class Method {
        Closed,   // not open
        Direct,   // not a regular file: written as it is, as the content is written
        Replace,  // a temporary beside the file is renamed over it at commit
        CopyIn,   // staged (a temporary, else memory), copied into the file at commit
        Descriptor, // an open descriptor of the process: written through a
                    // duplicate of it (a regular file's content staged and
                    // added at commit)
    };

    struct Options {
        // Data reach the disk (fsync) before commit returns true: for files
        // a user saves; a build's outputs need not wait for it.
        bool sync = false;
        // Never wait in open: a FIFO without a reader (or a device that
        // would make open wait) is an error with the system's reason (ENXIO,
        // "No such device or address"). For a window, which must not freeze;
        // the assemblers wait for a FIFO's reader as Unix tools do.
        bool noWait = false;
        // A file the user may not write is refused (EACCES) rather than
        // replaced by a new file, even where its folder would allow that.
        bool keepWriteProtected = false;
        // Only a new file: open fails with "File exists" (EEXIST) when the
        // name exists in any form, also as a dangling link, and commit
        // fails the same way when a file took the name meanwhile; nothing
        // that is there is ever written over.
        bool createNew = false;
    };

    OutputFile();
    ~OutputFile();  // abandons an output still open
    OutputFile(OutputFile&&) noexcept;
    OutputFile& operator=(OutputFile&&) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the output named name (an output still open is abandoned
    // first). False, with error(), when it cannot be written: a folder, a
    // missing folder, no permission, a file that can be neither replaced
    // nor written. Opening a FIFO waits for its reader, as Unix tools do
    // (unless noWait).
    bool open(const std::string& name, const Options& options);
    bool open(const std::string& name) { return open(name, Options()); }

    // The stream to write the content to while open (fully buffered). A
    // failed write is remembered and reported by commit.
    FILE* stream() const;
    // Writes bytes to the stream; false once any write has failed.
    bool write(const void* data, size_t size);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }

    // Ends the output: the new content takes the file's place. False, with
    // error(), when any write, flush, close, rename or copy failed; the
    // temporary is then removed and the earlier file left as it was. Closed
    // afterwards either way. As commitTogether with this output alone.
    bool commit();
    // Ends the output without using what was written: the temporary is
    // removed and the file stays as it was (a Direct output, or a Descriptor
    // one that is not a regular file, keeps what reached it).
    void abandon();

    bool isOpen() const;
    Method method() const;
    // The name as given to open.
    const std::string& name() const;
    // The file written: the name with its symbolic links followed (kept
    // after the output is closed, as is name).
    const std::string& target() const;
    // Why open or commit failed: the system's reason ("No space left on
    // device"); empty after success.
    const std::string& error() const;
    // The system's number of that reason (EEXIST, ENOSPC); 0 after success.
    int errorNumber() const;

private:
    struct State;
    std::unique_ptr<State> state;
    friend OutputFile* commitTogether(const std::vector<OutputFile*>& outputs);
};

// Ends the outputs of one run as one: every output's content is finished
// and checked first (complete in its temporary, its staging file or its
// device, every write, flush and close checked; a file the content is
// copied into locked, waiting a few seconds at most for another process's
// lock, and its space reserved), and only then is any file put in place. The
// placing (renames, copies in place, additions through a descriptor) runs
// with the signals that end the process held, so that one that comes
// meanwhile ends it only afterwards, with every file whole. Null when all
// were committed; otherwise the output that failed (its error() says why)
// and every output abandoned, every file as it was. (Only a placing that
// fails after others were placed, a rename refused at the last moment,
// leaves those placed; a device or a pipe keeps what reached it.) Outputs
// not open are skipped.
OutputFile* commitTogether(const std::vector<OutputFile*>& outputs);

// Writes the whole file in one call through OutputFile (sync by default,
// for a user's saved file). False with a readable reason in error.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error,
                    const OutputFile::Options& options = OutputFile::Options{true});

// True when the two names reach the same file: the same name, the same
// existing file (device and inode, whatever links or hard links lead to it),
// or the same file that writing either name would create.
bool sameOutputFile(const std::string& a, const std::string& b);
