// Unsaved edits written when the session ends (a logout, a shutdown, a
// terminal that went) and nobody is there to be asked: a copy of the text
// beside its file, never over anything, and never the file itself or its
// backup.
#pragma once

#include <string>

struct EmergencyCopy {
    std::string name;  // the copy written; empty when none could be
    std::string error; // why none could be: the system's reason
};

// Writes bytes to the first name of NAME.save, NAME.save.1, NAME.save.2, ...
// that is free (a name taken in any way, also by a dangling link, is
// skipped; one taken while the copy is written too), with no permission the
// file does not have. When the file's folder refuses a new file (not
// writable, read-only), the copy goes to `fallback` (a folder) under the
// file's own name instead.
EmergencyCopy writeEmergencyCopy(const std::string& file, const std::string& bytes, const std::string& fallback);

// The file name, in `folder`, that a copy of an editor without a file is
// named after: its title, with what cannot be in a file name replaced, not
// hidden, never empty ("untitled").
std::string untitledCopyName(const std::string& folder, const std::string& title);
