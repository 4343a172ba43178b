// Path and file-name operations of the utility library.
//
// The path routines named after the Windows shell functions work on the
// backslash form; the assemblers keep and print the forward-slash form. On
// POSIX an absolute path "/x" reads as "\x", a root, so the same rules make
// Linux paths absolute and canonical.
#include "vedavov.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// The bounded copy behind the char-buffer forms: with size 4 the text "abcdef" arrives as "abc"
// and a terminator.
void copyOut(char* destination, size_t size, const std::string& text)
{
    // With size 0 there is no room even for the terminator, and size - 1 below would wrap to the
    // largest size_t.
    if (!destination || size == 0)
        return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(destination, text.data(), n);
    destination[n] = 0;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

} // namespace

int32_t IsFileType(const char* path, const char* extension)
{
    if (!path || !extension || extension[0] != '.')
        return 0;
    // Separators are not looked at here: for "a.b/c" the text compared with the extension is
    // "b/c".
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return 0;
    const char* a = dot + 1;
    const char* b = extension + 1;
    while (*a && *b) {
        if (asciiLower(static_cast<unsigned char>(*a)) != asciiLower(static_cast<unsigned char>(*b)))
            return 0;
        ++a;
        ++b;
    }
    // Both texts must end together, so ".as" does not match "x.asm", while the extension "."
    // matches a path that ends in a dot.
    return *a == 0 && *b == 0;
}

const char* StringHasPath(const char* text)
{
    if (!text)
        return nullptr;
    const char* last = nullptr;
    for (const char* p = text; *p; ++p)
        if (isSeparator(*p))
            last = p;
    return last;
}

char* StringHasPath(char* text) { return const_cast<char*>(StringHasPath(static_cast<const char*>(text))); }

const char* FilenameFromPath(const char* text)
{
    // A null text comes back as null, because StringHasPath finds no separator in it. A path that
    // ends in a separator gives the empty text at its terminator.
    const char* sep = StringHasPath(text);
    return sep ? sep + 1 : text;
}

char* FilenameFromPath(char* text) { return const_cast<char*>(FilenameFromPath(static_cast<const char*>(text))); }

std::string PathFromPathName(const std::string& path)
{
    size_t sep = path.find_last_of("/\\");
    if (sep == std::string::npos)
        return std::string();
    // Without this case "/x" would give an empty directory, the same answer as for the bare name
    // "x".
    if (sep == 0)
        return path.substr(0, 1);
    return path.substr(0, sep);
}

void PathFromPathName(char* destination, size_t size, const char* path)
{
    copyOut(destination, size, PathFromPathName(std::string(path ? path : "")));
}

void RemoveExtension(char* text)
{
    if (!text || !*text)
        return;
    char* dot = std::strrchr(text, '.');
    if (!dot || dot == text)
        return;
    // When the file name has no dot, strrchr finds one in a directory name. In "a.b/c" the
    // separator stands after that dot, so nothing is cut.
    const char* sep = StringHasPath(text);
    if (sep && sep > dot)
        return;
    *dot = 0;
}

void winfilename_1(char* text)
{
    if (!text)
        return;
    for (; *text; ++text)
        if (*text == '/')
            *text = '\\';
}

void winfilename(char* destination, size_t size, char* source)
{
    if (!destination || size == 0)
        return;
    if (!source) {
        destination[0] = 0;
        return;
    }
    // Unifying the separators first lets the next loop see mixed pairs too: "a\/b" becomes "a//b"
    // and ends as "a\b".
    for (char* p = source; *p; ++p)
        if (*p == '\\')
            *p = '/';
    std::string out;
    for (const char* p = source; *p; ++p) {
        out += *p;
        if (p[0] == '/' && p[1] == '/')
            ++p; // a slash absorbs the one directly after it
    }
    for (char& c : out)
        if (c == '/')
            c = '\\';
    copyOut(destination, size, out);
}

std::string getMyDirectory()
{
    std::vector<char> buf(256);
    // The buffer doubles as long as getcwd reports that it is too small (ERANGE); any other error
    // ends the loop with an empty text.
    for (;;) {
        if (getcwd(buf.data(), buf.size())) {
            std::string dir(buf.data());
            for (char& c : dir)
                if (c == '\\')
                    c = '/';
            return dir;
        }
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
}

void getMyDirectory(char* buffer, size_t size) { copyOut(buffer, size, getMyDirectory()); }

// ---- backslash-form path routines ------------------------------------------------

int32_t PathIsRootA(const char* path)
{
    if (!path)
        return 0;
    size_t n = std::strlen(path);
    // The drive letter itself is not checked. "C:" without its separator is not a root here.
    if (n == 3 && path[1] == ':' && path[2] == '\\')
        return 1;
    if (n == 1 && path[0] == '\\')
        return 1;
    if (n >= 2 && path[0] == '\\' && path[1] == '\\') {
        const char* sep = std::strchr(path + 2, '\\');
        if (!sep)
            return 1; // \\server
        return std::strchr(sep + 1, '\\') == nullptr; // \\server\ or \\server\share
    }
    return 0;
}

// Cuts the path in place at its last separator and returns 1, or returns 0 when nothing is left to
// cut. PathStripToRootA needs that 0 to end its loop.
int32_t PathRemoveFileSpecA(char* path)
{
    if (!path || !*path)
        return 0;
    // Leading backslashes lie before the first possible cut, so "\x" is cut to "\" and does not
    // become empty.
    size_t start = 0;
    if (path[0] == '\\') {
        start = 1;
        if (path[1] == '\\')
            start = 2;
    }
    size_t cut = start;
    for (size_t i = start; path[i]; ++i) {
        if (path[i] == '\\') {
            cut = i;
        } else if (path[i] == ':') {
            // The cut moves behind a colon and behind a backslash that follows it, so "C:\x" is
            // cut to "C:\" and not to "C:".
            cut = i + 1;
            if (path[i + 1] == '\\') {
                cut = i + 2;
                ++i;
            }
        }
    }
    if (!path[cut])
        return 0;
    path[cut] = 0;
    return 1;
}

int32_t PathStripToRootA(char* path)
{
    if (!path)
        return 0;
    // "C:\a\b" shrinks to "C:\a" and then to the root "C:\". The relative "a\b" shrinks to "a" and
    // then to the empty text, where no cut is possible and the answer is 0.
    while (!PathIsRootA(path))
        if (!PathRemoveFileSpecA(path))
            return 0;
    return 1;
}

int32_t PathHasRoot(const char* path)
{
    if (!path)
        return 0;
    // The test works on a copy because both calls below rewrite their text; the extra byte takes
    // the terminator along.
    std::vector<char> copy(path, path + std::strlen(path) + 1);
    winfilename_1(copy.data());
    return PathStripToRootA(copy.data());
}

int32_t PathIsUNCServerShareA(const char* path)
{
    if (!path || path[0] != '\\' || path[1] != '\\')
        return 0;
    // The server name must not be empty and exactly one separator may follow it: "\\srv\share"
    // passes, "\\srv" and "\\srv\a\b" do not.
    const char* sep = std::strchr(path + 2, '\\');
    if (!sep || sep == path + 2)
        return 0;
    return std::strchr(sep + 1, '\\') == nullptr;
}

// Writes the root to out, then copies the rest byte by byte, skipping "." components and letting
// ".." erase the component written before it. "C:\a\.\b\..\c" gives "C:\a\c". The input must be in
// backslash form, since "/" is copied like an ordinary byte.
std::string PathCanonicalize(const std::string& in)
{
    if (in.empty())
        return "\\";
    std::string out;
    size_t i = 0;
    const size_t n = in.size();
    if (n >= 2 && in[1] == ':') {
        out = in.substr(0, 2);
        i = 2;
        if (i < n && in[i] == '\\') {
            out += '\\';
            ++i;
        } else if (i == n) {
            out += '\\';
        }
    } else if (n >= 2 && in[0] == '\\' && in[1] == '\\') {
        // \\server\share is the root of a network path.
        out = "\\\\";
        i = 2;
        while (i < n && in[i] != '\\')
            out += in[i++];
        if (i < n) {
            out += in[i++];
            while (i < n && in[i] != '\\')
                out += in[i++];
        }
    } else if (in[0] == '\\') {
        out = "\\";
        i = 1;
    }
    // The floor for "..": 3 for "C:\a", 2 for "C:a", 1 for "\a", and the whole length of
    // "\\srv\share".
    const size_t rootLength = out.size();

    while (i < n) {
        bool componentStart = i == 0 || in[i - 1] == '\\' || in[i - 1] == ':';
        if (componentStart && in[i] == '.') {
            if (i + 1 < n && in[i + 1] == '\\') {
                i += 2; // "." component
                continue;
            }
            bool dotdot = i + 1 < n && in[i + 1] == '.' && (i + 2 == n || in[i + 2] == '\\');
            if (dotdot && i > 0 && in[i - 1] == '\\') {
                // Drop the component before it together with its separator,
                // never going above the root.
                if (out.size() > rootLength && out.back() == '\\')
                    out.pop_back();
                if (out.size() > rootLength) {
                    size_t sep = out.find_last_of('\\');
                    if (sep == std::string::npos || sep < rootLength)
                        out.erase(rootLength);
                    else
                        out.erase(sep);
                }
                i += 2;
                // If the erasing stopped at a root that ends in its separator, the one after ".."
                // would double it. With this skip "C:\a\..\b" gives "C:\b".
                if (i < n && in[i] == '\\' && !out.empty() && out.back() == '\\')
                    ++i;
                continue;
            }
            if (dotdot && i == 0) {
                i += 2; // ".." with nothing written yet
                continue;
            }
        }
        out += in[i++];
    }
    // A drive left bare by ".." gets its separator here: "C:a\.." ends as "C:\".
    if (out.size() == 2 && out[1] == ':')
        out += '\\';
    return out;
}

int32_t PathCanonicalizeA(char* destination, size_t size, const char* path)
{
    if (!destination)
        return 0;
    if (!path) {
        if (size)
            destination[0] = 0;
        return 0;
    }
    copyOut(destination, size, PathCanonicalize(path));
    return 1;
}

std::string makePathAbsoluteUX(const std::string& path)
{
    // When the current directory cannot be read, its text is empty and the path is taken below
    // "/". From "/w" the path "../x" is joined to "/w/../x" and ends as "/x".
    std::string joined = PathHasRoot(path.c_str()) ? path : getMyDirectory() + "/" + path;
    // winfilename rewrites its source, so it gets a writable, terminated copy. It does not
    // lengthen the text, so a destination of the same size is enough.
    std::vector<char> source(joined.begin(), joined.end());
    source.push_back(0);
    std::vector<char> windows(source.size());
    winfilename(windows.data(), windows.size(), source.data());
    std::string canonical = PathCanonicalize(windows.data());
    for (char& c : canonical)
        if (c == '\\')
            c = '/';
    return canonical;
}

int32_t makePathAbsoluteUX(char* destination, size_t size, const char* path)
{
    // A null path counts as empty text, which resolves to the current directory with a slash at
    // its end.
    copyOut(destination, size, makePathAbsoluteUX(std::string(path ? path : "")));
    return 0;
}
