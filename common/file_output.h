// Writing a user's file the way Unix tools do.
//
// An output that exists and is not a regular file (a device, a FIFO, a
// socket, a terminal) is written as it is: no temporary, no rename, never
// removed. A symbolic link is followed, never replaced; a dangling link
// creates the file it names. A regular file is written to a temporary in
// its own folder that takes the file's place only at commit, with the old
// file's mode and, where the process may set them, its owner and group; the
// earlier file stays whole until then and after any failure. Where a rename
// would break something (more than one hard link, a name of an open file
// under /proc) or no temporary can be made beside the file (a folder the
// user may not write), the new content is staged elsewhere and copied into
// the file in place at commit; only when no temporary can be made anywhere
// is the file written over as the output is written (and cut to its new
// length at commit).
//
// Every write, flush and close is checked: a failure makes commit return
// false with the system's reason, removes the temporary and leaves the
// earlier file as it was. While temporaries exist, SIGINT, SIGTERM, SIGHUP
// and SIGPIPE (those not ignored and not handled by the program already)
// remove them before the process ends as the signal says.
//
// No toolkit types: the assemblers, the editor's save and the settings files
// all write through this.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class OutputFile {
public:
    // How an open output reaches its file.
    enum class Method {
        Closed,   // not open
        Direct,   // not a regular file: written as it is
        Replace,  // a temporary beside the file is renamed over it at commit
        CopyIn,   // staged in a temporary, copied into the file at commit
        InPlace,  // no temporary anywhere: written over as it goes
    };

    struct Options {
        // Data reach the disk (fsync) before commit returns true: for files
        // a user saves; a build's outputs need not wait for it.
        bool sync = false;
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
    // nor written. Opening a FIFO waits for its reader, as Unix tools do.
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
    // temporary is then removed and the earlier file left as it was (but for
    // InPlace, which has no earlier file left to keep). Closed afterwards
    // either way.
    bool commit();
    // Ends the output without using what was written: the temporary is
    // removed and the file stays as it was (a Direct or InPlace output keeps
    // what reached it).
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

private:
    struct State;
    std::unique_ptr<State> state;
};

// Writes the whole file in one call through OutputFile (sync by default,
// for a user's saved file). False with a readable reason in error.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string& error,
                    const OutputFile::Options& options = OutputFile::Options{true});

// True when the two names reach the same file: the same name, the same
// existing file (device and inode, whatever links or hard links lead to it),
// or the same file that writing either name would create.
bool sameOutputFile(const std::string& a, const std::string& b);
