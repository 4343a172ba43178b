// Names and places of an output (file_output.h): the file a name reaches,
// the descriptor of the process a name may stand for, and where new
// content waits until it takes the file's place.
//
// Promises: a name's symbolic links are followed, never replaced, and a
// relative name stays relative; a temporary beside a file is a new file
// that no other run can have made; content staged elsewhere leaves no name
// behind, whatever ends the process.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace file_output {

// The folder and the last component of a path ("." for a bare name).
std::string folderOf(const std::string& path);
std::string baseOf(const std::string& path);
// The path from the root: relative ones start at the working folder.
std::string absolute(const std::string& path);

// The name a path reaches once the symbolic links of its last component
// are followed (a dangling link gives the name it points at). Relative names
// stay relative: the folders above the current one need not be searchable.
// openFile is set, and the link kept, when a link names an open file
// through /proc (/dev/stdout): there is no file name to replace. False with
// error (ELOOP, the reason readlink gave) when no name can be had.
bool followLinks(const std::string& name, std::string& result, bool& openFile, int& error);

// The descriptor of this process that a name followed by followLinks
// names (/proc/self/fd/1 from /dev/stdout, /dev/fd/3, /proc/PID/fd/3 with
// this process's PID), or -1: another process's descriptor, or no number.
int ownDescriptor(const std::string& path);

// A new file beside the target for its content, with the given mode (before
// the umask); -1 with errno when none can be made there.
int makeTemporary(const std::string& folder, const std::string& base, mode_t mode, std::string& made);

// Where content waits for commit when it cannot wait beside its file: an
// unnamed file in the given folder when besideTheFile, else (or when none
// can be made there) in the temporary folder, else in memory. -1 with errno
// when none can take it.
int makeStaging(const std::string& folder, bool besideTheFile);

// True where renaming over the file would be refused although the folder
// can be written: a sticky folder (as /tmp) and a file of another user.
bool renameRefused(const std::string& file, const struct stat& st);

} // namespace file_output
