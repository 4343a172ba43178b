// A folder of a test's own in the temporary folder, removed with everything
// in it when the object goes. The temporary folder is the one the test runner
// names: TEST_TMPDIR, else TMPDIR, else /tmp. Plain C++ (no test framework),
// so that the fuzz targets can use it as well.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

// The temporary folder, without a trailing slash.
inline std::string scratchRoot()
{
    for (const char* name : {"TEST_TMPDIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string root = value;
            while (root.size() > 1 && root.back() == '/')
                root.pop_back();
            return root;
        }
    }
    return "/tmp";
}

// The names of the entries of a folder (none when it cannot be read).
inline std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.insert(entry->path().filename().string());
    return names;
}

class ScratchDir {
public:
    // A new folder "<prefix>-XXXXXX" below the temporary folder (or the
    // folder `root`). Aborts when none can be made: a test without its folder
    // could only write elsewhere.
    explicit ScratchDir(const std::string& prefix = "vexa-test", const std::string& root = scratchRoot())
    {
        std::string pattern = root + "/" + prefix + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data()))
            std::abort();
        path_ = buffer.data();
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // A name inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
