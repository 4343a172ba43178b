#include "emergency_copy.h"

#include "file_output.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Enough for every copy a user could have left; past it something is wrong.
constexpr int mostCopies = 1000;

// The first free NAME.save[.N]: 0, or the system's number of why none
// could be written (EEXIST when every name is taken), its reason in copy.
int writeFirstFree(const std::string& file, const std::string& bytes, EmergencyCopy& copy)
{
    OutputFile::Options options;
    options.sync = true;
    options.createNew = true;
    for (int n = 0; n < mostCopies; ++n) {
        const std::string name = file + ".save" + (n ? "." + std::to_string(n) : "");
        OutputFile out;
        if (out.open(name, options)) {
            out.write(bytes);
            if (out.commit()) {
                copy.name = name;
                copy.error.clear();
                return 0;
            }
        }
        copy.error = out.error();
        if (out.errorNumber() != EEXIST)
            return out.errorNumber();
    }
    return EEXIST;
}

} // namespace

EmergencyCopy writeEmergencyCopy(const std::string& file, const std::string& bytes, const std::string& fallback)
{
    // A copy is read by nobody the file keeps out: the new file's mode takes
    // no permission the file lacks.
    struct stat st;
    const mode_t mask = ::umask(0);
    ::umask(::stat(file.c_str(), &st) == 0 ? mask | (~st.st_mode & 0777) : mask);
    EmergencyCopy copy;
    const int beside = writeFirstFree(file, bytes, copy);
    if (beside && beside != EEXIST && !fallback.empty()) {
        const std::string why = copy.error;
        const std::string elsewhere = (std::filesystem::path(fallback) / std::filesystem::path(file).filename()).string();
        // The same name again when the fallback is the file's own folder.
        if (elsewhere == file || writeFirstFree(elsewhere, bytes, copy)) {
            copy.name.clear();
            copy.error = why;
        }
    }
    ::umask(mask);
    return copy;
}

std::string untitledCopyName(const std::string& folder, const std::string& title)
{
    std::string base;
    for (char c : title)
        base += (c == '/' || c == '\0') ? '_' : c;
    while (!base.empty() && base[0] == '.')
        base.erase(0, 1);
    if (base.empty())
        base = "untitled";
    return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + base;
}
