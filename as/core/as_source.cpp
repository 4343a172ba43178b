// Source input across include files, the replay of pass 2, and the run's
// output files.
//
// Every file entered in pass 1 is read whole into its file entry and kept
// for the run. Pass 2 re-enters the same entries in the same order from the
// replay log instead of searching the file system again.
#include "as_core.h"

#include "file_output.h"
#include "vedavov.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string File_name, FileTitle, Object_name, List_name;
FILE* objectfile = nullptr;
FILE* listfile = nullptr;
FILE* symdebfile = nullptr;
FILE* algofile = nullptr;
int16_t endflag = 0;
int32_t newuse = 0;
int32_t lineTooLong = 0;
int32_t lineHoldsNul = 0;

extern int32_t listlineWritten; // as_listing.cpp

namespace {

constexpr size_t MaxNesting = 20;
constexpr size_t MaxLineText = 4093;

std::deque<FileEntry> file_entry;       // one per file entered in pass 1
std::vector<int> source_stack;          // indices into file_entry
std::vector<int> file_entry_index;      // replay log: entered file per include, -1 when ignored
size_t pplevel = 0;                     // next replay event of pass 2
std::vector<std::string> include_stack;

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The path with every component matched exactly where it exists and
// without regard to case where it does not; empty when no file matches.
// Sources written for a case-insensitive file system name their include
// files in any case.
std::string findFile(const std::string& path)
{
    if (path.empty())
        return std::string();
    if (isRegularFile(path))
        return path;
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t i = path[0] == '/' ? 1 : 0;
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(i, slash - i);
        i = slash + 1;
        if (part.empty())
            continue;
        std::string exact = resolved + part;
        if (!exists(exact)) {
            DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
            if (!dir)
                return std::string();
            std::string match;
            while (dirent* e = ::readdir(dir)) {
                if (asciiCaseCompare(e->d_name, part.c_str()) == 0) {
                    match = e->d_name;
                    break;
                }
            }
            ::closedir(dir);
            if (match.empty())
                return std::string();
            exact = resolved + match;
        }
        resolved = exact;
        if (i <= path.size())
            resolved += '/';
    }
    if (!resolved.empty() && resolved.back() == '/')
        resolved.pop_back();
    return isRegularFile(resolved) ? resolved : std::string();
}

bool readWhole(const std::string& path, FileEntry& entry)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    struct stat st;
    if (::fstat(fileno(f), &st) == 0) {
        entry.device = static_cast<uint64_t>(st.st_dev);
        entry.inode = static_cast<uint64_t>(st.st_ino);
    }
    std::string& text = entry.text;
    text.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string joinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

std::string slashes(const char* text)
{
    std::string s(text);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// Searches and reads a file named by the source or an include directive.
// Returns the index of its new file entry, -1 when it is being read
// already, -2 when it cannot be found.
int enterNewFile(const char* name)
{
    std::string n = slashes(name);
    if (n.empty())
        return -2;
    if (n.size() > 256) {
        Error("(F1034)");
        return -2;
    }
    std::string found;
    const bool rooted = n[0] == '/';
    if (rooted) {
        found = findFile(n);
    } else {
        found = findFile(n);
        if (found.empty() && !source_stack.empty()) {
            std::string dir = PathFromPathName(file_entry[static_cast<size_t>(source_stack.back())].pathname);
            found = findFile(joinPath(dir, n));
        }
        for (size_t i = 0; found.empty() && i < include_stack.size(); ++i) {
            const std::string& dir = include_stack[i];
            if (dir[0] == '.')
                found = findFile(joinPath(joinPath(AsmStartDirectory, dir), n));
            else
                found = findFile(joinPath(dir, n));
        }
    }
    if (found.empty())
        return -2;
    std::string pathname = rooted ? found : makePathAbsoluteUX(found);
    for (int i : source_stack)
        if (file_entry[static_cast<size_t>(i)].pathname == pathname)
            return -1;
    FileEntry entry;
    if (!readWhole(found, entry))
        return -2;
    entry.pathname = pathname;
    entry.name = FilenameFromPath(pathname.c_str());
    file_entry.push_back(std::move(entry));
    return static_cast<int>(file_entry.size() - 1);
}

void enter(int index)
{
    if (!source_stack.empty())
        file_entry[static_cast<size_t>(source_stack.back())].savedLine = Line_no;
    FileEntry& e = file_entry[static_cast<size_t>(index)];
    e.pos = 0;
    source_stack.push_back(index);
    Line_no = 0;
    newuse = 1;
}

// Reads the next line of the current file into Line; false at its end.
// LF, CR LF and a lone CR each end a line.
bool readLine()
{
    if (source_stack.empty())
        return false;
    FileEntry& e = file_entry[static_cast<size_t>(source_stack.back())];
    if (e.pos >= e.text.size())
        return false;
    const char* begin = e.text.data() + e.pos;
    const size_t left = e.text.size() - e.pos;
    size_t len = 0;
    while (len < left && begin[len] != '\n' && begin[len] != '\r')
        ++len;
    size_t used = len;
    if (used < left) {
        if (begin[used] == '\r' && used + 1 < left && begin[used + 1] == '\n')
            ++used;
        ++used;
    }
    e.pos += used;
    Line.assign(begin, len);
    Line.push_back('\n');
    Line_Ptr = &Line[0];
    Col_Ptr = Line_Ptr;
    lineTooLong = len > MaxLineText;
    lineHoldsNul = std::memchr(begin, 0, len) != nullptr;
    ++Line_no;
    ++realline;
    ++listline;
    return true;
}

void clearLineState()
{
    Line_Done = LineError = label = IsEqu = 0;
    IsEquDirective = 0;
    code_i = 0;
    Byte_Extension = 0;
    std::memset(Code, 0, 120);
    isinstruction = 0;
    pending_listLC = 0;
    forwardref = 0;
    ctoken = 0;
    commadel = 0;
    listlineWritten = 0;
}

// The run's outputs go through OutputFile: a regular file is replaced only
// when the run ends (so that a run never overwrites a file it reads, the
// source or an include file, and a refused run leaves every file as it was),
// anything else (a device, a FIFO, a terminal) is written as it is.
struct Output {
    Output(FILE** f, const char* k) : file(f), kind(k) {}
    FILE** file;
    const char* kind;  // in messages: "the listing file 'a.lst'"
    OutputFile out;
};

Output objectOutput(&objectfile, "S-record"), listOutput(&listfile, "listing"), coutOutput(&algofile, "C array");
Output* const outputs[] = {&objectOutput, &listOutput, &coutOutput};

// One rule for every output of a run: a file the user may not write is
// refused, as renaming over it would work where writing it would not.
bool openOutput(Output& o, const std::string& name)
{
    OutputFile::Options options;
    options.keepWriteProtected = true;
    if (!o.out.open(name, options))
        return false;
    *o.file = o.out.stream();
    return true;
}

void abandonOutputs()
{
    for (Output* o : outputs) {
        o->out.abandon();
        *o->file = nullptr;
    }
}

// The outputs given take their files' places together, or none does: false,
// with the message, when one could not be written in full, every file then
// as it was.
bool commitTogether(std::initializer_list<Output*> group)
{
    std::vector<OutputFile*> files;
    for (Output* o : group) {
        *o->file = nullptr;
        files.push_back(&o->out);
    }
    const OutputFile* failed = commitTogether(files);
    if (!failed)
        return true;
    std::fprintf(asMessages, "%s: Cannot write output file '%s': %s\n", backend->programName, failed->name().c_str(),
                 failed->error().c_str());
    std::fflush(asMessages);
    return false;
}

// A run with errors leaves no S-record file, not even the one an earlier run
// wrote under the same name; a device, a FIFO, a link or an open descriptor
// is never removed. An earlier file that stays would look current: that is
// said.
void discardObject()
{
    const OutputFile::Method method = objectOutput.out.method();
    const bool asItIs = method == OutputFile::Method::Direct || method == OutputFile::Method::Descriptor;
    objectOutput.out.abandon();
    objectfile = nullptr;
    struct stat st;
    const std::string& file = objectOutput.out.target();
    if (asItIs || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::unlink(file.c_str()) == 0)
        return;
    std::fprintf(asMessages, "%s: Cannot remove the earlier S-record file '%s': %s\n", backend->programName,
                 objectOutput.out.name().c_str(), std::strerror(errno));
    std::fflush(asMessages);
}

// An output that is another file of the run: "the listing file 'a.lst'".
void reportClash(const std::string& output, const char* kind, const std::string& other)
{
    std::fprintf(asMessages, "%s: Output file '%s' is the %s file '%s', nothing written\n", backend->programName,
                 output.c_str(), kind, other.c_str());
    std::fflush(asMessages);
}

// Two outputs of the run that are one file would overwrite each other: the
// run is refused before anything is opened.
void refuseSameOutputs(const std::vector<std::pair<const Output*, std::string>>& named)
{
    for (size_t i = 0; i < named.size(); ++i)
        for (size_t j = i + 1; j < named.size(); ++j) {
            if (!sameOutputFile(named[i].second, named[j].second))
                continue;
            reportClash(named[i].second, named[j].first->kind, named[j].second);
            asExit(1);
        }
}

} // namespace

bool refuseClashingOutputs()
{
    for (Output* out : outputs) {
        if (!out->out.isOpen())
            continue;
        struct stat st;
        if (::stat(out->out.name().c_str(), &st) != 0)
            continue;
        for (size_t i = 0; i < file_entry.size(); ++i) {
            const FileEntry& read = file_entry[i];
            if (static_cast<uint64_t>(st.st_dev) != read.device || static_cast<uint64_t>(st.st_ino) != read.inode)
                continue;
            reportClash(out->out.name(), i == 0 ? "source" : "included", read.name);
            abandonOutputs();
            return true;
        }
    }
    return false;
}

bool commitOutputs(bool complete)
{
    if (refuseClashingOutputs())
        return false;
    // A run with errors writes its listing and C array, and still leaves no
    // S-record file even when those could not be written.
    const bool written = complete ? commitTogether({&objectOutput, &listOutput, &coutOutput})
                                  : commitTogether({&listOutput, &coutOutput});
    if (objectOutput.out.isOpen())
        discardObject();
    return written;
}

void init_as_include_stack()
{
    include_stack.clear();
    file_entry.clear();
    source_stack.clear();
    file_entry_index.clear();
    pplevel = 0;
}

void push_include(const char* directory)
{
    std::vector<char> copy(std::strlen(directory) + 1);
    copyquotedopt(copy.data(), copy.size(), directory);
    if (copy[0])
        include_stack.emplace_back(slashes(copy.data()));
}

FileEntry* getCurrentFileInfo(int index)
{
    if (index < 0) {
        if (!source_stack.empty())
            return &file_entry[static_cast<size_t>(source_stack.back())];
        return file_entry.empty() ? nullptr : &file_entry.front();
    }
    return static_cast<size_t>(index) < file_entry.size() ? &file_entry[static_cast<size_t>(index)] : nullptr;
}

const char* GetAsmStartDirectory() { return AsmStartDirectory.empty() ? nullptr : AsmStartDirectory.c_str(); }

int push_source(const char* name)
{
    if (source_stack.size() >= MaxNesting)
        vpFatal("To many input files, source stack exhausted");
    int index;
    if (Pass2 && pplevel < file_entry_index.size()) {
        index = file_entry_index[pplevel++];
    } else {
        index = enterNewFile(name);
        if (index == -2)
            return 0;
        file_entry_index.push_back(index);
        if (Pass2)
            pplevel = file_entry_index.size();
    }
    if (index < 0)
        return 2; // already being read: no recursion
    enter(index);
    return 1;
}

int pop_source()
{
    if (!source_stack.empty())
        source_stack.pop_back();
    endflag = 0;
    newuse = 1;
    if (source_stack.empty())
        return 0;
    Line_no = file_entry[static_cast<size_t>(source_stack.back())].savedLine;
    return 1;
}

void rewind_sources()
{
    for (FileEntry& e : file_entry)
        e.pos = 0;
    source_stack.clear();
    pplevel = 0;
}

int as_read_line()
{
    for (;;) {
        if (!endflag) {
            clearLineState();
            if (readLine())
                return 1;
        }
        if (!pop_source())
            return 0;
    }
}

int as_read_continuation()
{
    lineTooLong = 0;
    return readLine() ? 1 : 0;
}

namespace {

// The names of the run's outputs, from the source's name and the options;
// an empty name for an output not asked for.
struct OutputNames {
    std::string object, list, cout;
};

std::string withoutExtension(const std::string& name)
{
    std::vector<char> t(name.begin(), name.end());
    t.push_back(0);
    RemoveExtension(t.data());
    return t.data();
}

OutputNames outputNames(const std::string& src)
{
    OutputNames names;
    std::string title;
    if (O_oflag) {
        names.object = OutputTitle;
        title = withoutExtension(FilenameFromPath(slashes(OutputTitle.c_str()).c_str()));
    } else {
        title = withoutExtension(FilenameFromPath(src.c_str()));
        names.object = title + ".s19";
    }
    if (O_list)
        names.list = title + ".lst";
    if (O_cout)
        names.cout = title + "_cout.c";
    return names;
}

// True when writing the name writes the file that the standard stream fd
// is open on (its /dev/stdout, or the file, pipe or device the stream was
// sent to); a device counts only when devices is set.
bool writesStream(const std::string& name, int fd, bool devices)
{
    struct stat stream, st;
    return !name.empty() && ::fstat(fd, &stream) == 0 && (devices || !S_ISCHR(stream.st_mode)) &&
           ::stat(name.c_str(), &st) == 0 && st.st_dev == stream.st_dev && st.st_ino == stream.st_ino;
}

bool streamsShareAFile()
{
    struct stat out, err;
    return ::fstat(1, &out) == 0 && ::fstat(2, &err) == 0 && out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

// Opens an output; a failure ends the run with every output as it was.
void openOrEnd(Output& o, const std::string& name)
{
    if (openOutput(o, name))
        return;
    const std::string reason = o.out.error();
    abandonOutputs();
    vpFatal("Cannot create output fil '%s': %s", name.c_str(), reason.c_str());
}

} // namespace

void chooseMessageStream(const char* source)
{
    const OutputNames names = outputNames(slashes(source));
    auto written = [&names](int fd, bool devices) {
        return writesStream(names.object, fd, devices) || writesStream(names.list, fd, devices) ||
               writesStream(names.cout, fd, devices);
    };
    asMessages = stdout;
    asErrors = stderr;
    const bool toOutput = written(1, true), toError = written(2, true);
    if (toOutput != toError && !streamsShareAFile()) {
        // The stream that is free gets every message, the reasons of a
        // failure too: the other holds an output and nothing else.
        asMessages = asErrors = toOutput ? stderr : stdout;
    } else if (written(1, false)) {
        // Both streams reach the output's file: once, on the error stream.
        asMessages = stderr;
    }
}

int openfiles(const char* source)
{
    if (std::strlen(source) >= 516)
        return 0;
    if (!push_source(source))
        return 0;
    std::string src = slashes(source);
    File_name = FilenameFromPath(src.c_str());
    FileTitle = withoutExtension(File_name);
    const OutputNames names = outputNames(src);
    Object_name = names.object;
    List_name = names.list;
    std::vector<std::pair<const Output*, std::string>> named{{&objectOutput, Object_name}};
    if (O_list)
        named.emplace_back(&listOutput, List_name);
    if (O_cout)
        named.emplace_back(&coutOutput, names.cout);
    refuseSameOutputs(named);
    // An output that cannot be written fails the run before anything is
    // written, every file as it was.
    openOrEnd(objectOutput, Object_name);
    if (O_list)
        openOrEnd(listOutput, List_name);
    if (O_cout)
        openOrEnd(coutOutput, names.cout);
    if (O_symdebug) {
        symdebfile = std::tmpfile();
        if (!symdebfile)
            O_symdebug = 0;
    }
    if (O_cout)
        cout_open_header();
    algofilecount = 0;
    return 1;
}

void CloseDown()
{
    if (O_cout)
        cout_close();
    putout();
    uint32_t entry = entry_is_defined ? static_cast<uint32_t>(entryLC)
                     : default_entry_seen ? static_cast<uint32_t>(defaultentryLC)
                                          : LC;
    outrecinit(9, entry);
    putout();
    if (O_symdebug && symdebfile && objectfile) {
        std::fprintf(objectfile, "SX:C:s:%s\n", startSymbol.c_str());
        std::rewind(symdebfile);
        char buffer[8192];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, symdebfile)) > 0)
            std::fwrite(buffer, 1, n, objectfile);
        std::fclose(symdebfile);
        symdebfile = nullptr;
    }
    if (Errors && O_list && listfile)
        std::fprintf(listfile, "\n\n****** Total Errors: %d\n", Errors);
    // The S-record file only when pass 2 reported no errors; a run whose
    // outputs would replace a file it read ends without writing any.
    const bool written = commitOutputs(Errors == 0);
    closesym();
    if (!written)
        asExit(1);
}
