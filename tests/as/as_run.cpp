/*
 * Runs a program in a private scratch directory and decodes the S-record files it leaves.
 * startPath forks and redirects, finish collects the output and end state, and run and runPath
 * chain the two. The read end of a piped standard output passes from one to the other through a
 * map keyed by process id, so a started process needs one finish to close the pipe and reap the
 * child. The parsers at the end work on text alone.
 */
#include "as_run.h"

#include "ordinary_user.h"
#include "run_tool.h"
#include "vedavov.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

Scratch::Scratch(const std::string& name)
{
    dir_ = std::string(VEXA_BINARY_DIR) + "/test-scratch/" + name + "-" + std::to_string(::getpid());
    // Process ids are reused, so a directory left by an earlier process may carry the same name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

Scratch::~Scratch()
{
    std::error_code ignored;
    // An empty name marks a moved-from object, whose directory now belongs to another. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    if (!dir_.empty())
        std::filesystem::remove_all(dir_, ignored);
}

// The explicit clear is needed because a moved-from string has an unspecified value, and the
// destructor relies on it being empty.
Scratch::Scratch(Scratch&& other) noexcept : dir_(std::move(other.dir_)) { other.dir_.clear(); }

Scratch Scratch::forCurrentTest()
{
    // Call this only while a test is running; outside one current_test_info returns null.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterised tests have slashes in their names, which would make nested directories:
    // "Brasm09/Assemble" becomes "Brasm09_Assemble".
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '-')
            c = '_';
    return Scratch(name);
}

void Scratch::write(const std::string& file, const std::string& text) const
{
    std::string p = path(file);
    std::filesystem::create_directories(p.substr(0, p.find_last_of('/')));
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::string Scratch::read(const std::string& file) const { return readFile(path(file)); }

std::set<std::string> Scratch::files() const
{
    std::set<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
        if (!e.is_directory() || e.is_symlink())
            found.insert(e.path().lexically_relative(dir_).string()); // a link by its own name
    return found;
}

bool Scratch::exists(const std::string& file) const
{
    // stat follows links, so a dangling link does not exist here although files() lists it.
    struct stat st;
    return ::stat(path(file).c_str(), &st) == 0;
}

RunResult Scratch::run(const std::string& program, const std::vector<std::string>& args, const RunAs& how) const
{
    return runPath(std::string(VEXA_BINARY_DIR) + "/bin/" + program, args, how);
}

namespace {

// The read ends of the standard outputs that are pipes, by the run's process.
std::map<pid_t, int>& outputPipes()
{
    static std::map<pid_t, int> pipes;
    return pipes;
}

pid_t startPath(const std::string& dir, const std::string& program, const std::vector<std::string>& args, const RunAs& how)
{
    // Everything the child needs is made before the fork.
    const std::string outFile = dir + "/.stdout", errFile = dir + "/.stderr";
    // The -1 entries stand for "no pipe" in the parent and child branches below.
    int outPipe[2] = {-1, -1};
    if (how.outputTo == "|" && ::pipe2(outPipe, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    const std::vector<char*> argv = execArray(words);
    const std::vector<std::string> settings = environmentWith(how.environment);
    const std::vector<char*> envp = execArray(settings);
    const OrdinaryUser user = ordinaryUser();
    const pid_t pid = ::fork();
    if (pid != 0) {
        // The parent must drop its copy of the write end, or the read loop in finish would never
        // see the end of the output.
        if (outPipe[0] >= 0) {
            ::close(outPipe[1]);
            if (pid > 0)
                outputPipes()[pid] = outPipe[0];
            else
                ::close(outPipe[0]);
        }
        return pid;
    }
    const int out = outPipe[1] >= 0 ? outPipe[1]
                                    : ::open((how.outputTo.empty() || how.outputTo == "-" ? outFile
                                                                                          : dir + "/" + how.outputTo)
                                                 .c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (how.appendToOutput ? O_APPEND : 0),
                                             0644);
    if (out >= 0 && !how.outputBefore.empty() &&
        ::write(out, how.outputBefore.data(), how.outputBefore.size()) != static_cast<ssize_t>(how.outputBefore.size()))
        ::_exit(127);
    const int err = ::open((how.errorTo.empty() || how.errorTo == "-" ? errFile : dir + "/" + how.errorTo).c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The copies made by dup2 do not inherit close-on-exec, so descriptors 1 and 2 survive into
    // the program while the originals close.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(dir.c_str()) != 0)
        ::_exit(127);
    // The program gets the standard streams and no other descriptor of the
    // test's (nor of whatever started the test).
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (how.outputTo == "-")
        ::close(1);
    if (how.errorTo == "-")
        ::close(2);
    // Signals ignored by whatever started the test would stay ignored across exec, so they are put
    // back to their defaults.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        std::signal(s, SIG_DFL);
    // A run ended by a signal that dumps core leaves no core file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (how.fileSizeLimit >= 0) {
        // Unlike a handler, an ignored disposition survives exec, so it still holds in the program
        // that is run.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(how.fileSizeLimit), static_cast<rlim_t>(how.fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Opened while still root: the ordinary user need not reach the build
    // tree, only the scratch directory it now works in.
    const int exe = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    // Failures in the child end in _exit, not exit, so that the test's own exit handlers and
    // buffered output are not run a second time. The caller sees them as status 127.
    if (exe < 0 || (how.ordinaryUser && !becomeOrdinaryUser(user)))
        ::_exit(127);
    ::fexecve(exe, argv.data(), envp.data());
    ::_exit(127);
}

} // namespace

pid_t Scratch::start(const std::string& program, const std::vector<std::string>& args, const RunAs& how) const
{
    return startPath(dir_, std::string(VEXA_BINARY_DIR) + "/bin/" + program, args, how);
}

RunResult Scratch::finish(pid_t pid) const
{
    RunResult r;
    std::string piped;
    const auto pipe = outputPipes().find(pid);
    const bool outputPiped = pipe != outputPipes().end();
    if (outputPiped) {
        char b[4096];
        ssize_t n;
        // The pipe is drained before waitpid: a program that fills it would block on writing and
        // never end. An interrupted read gives -1 and appends nothing before the retry.
        while ((n = ::read(pipe->second, b, sizeof b)) > 0 || (n < 0 && errno == EINTR))
            piped.append(b, static_cast<size_t>(n > 0 ? n : 0));
        ::close(pipe->second);
        outputPipes().erase(pipe);
    }
    // A failed start passes -1 here; the result then keeps status -1 and signal 0.
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    const std::string outFile = dir_ + "/.stdout", errFile = dir_ + "/.stderr";
    r.out = outputPiped ? piped : readFile(outFile);
    r.err = readFile(errFile);
    // Both capture files are removed so that files() does not list them among the program's own
    // output.
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return r;
}

RunResult Scratch::runPath(const std::string& program, const std::vector<std::string>& args, const RunAs& how) const
{
    return finish(startPath(dir_, program, args, how));
}

bool parseSrec(const std::string& text, std::map<uint32_t, uint8_t>& image, uint32_t* entry)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.compare(0, 3, "SX:") == 0)
            continue;
        if (line.size() < 4 || line[0] != 'S')
            return false;
        int type = line[1] - '0';
        std::vector<uint8_t> b;
        // Reads whole digit pairs only, so a single CR left at the end of the line is ignored.
        for (size_t i = 2; i + 1 < line.size(); i += 2) {
            int h = hexdigitvalue(line[i]), l = hexdigitvalue(line[i + 1]);
            if (h < 0 || l < 0)
                return false;
            b.push_back(static_cast<uint8_t>(h * 16 + l));
        }
        // The count byte covers everything after itself. In "S1051000ABCD72" it is 5: two address
        // bytes, two data bytes and the checksum.
        if (b.empty() || b[0] != b.size() - 1)
            return false;
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < b.size(); ++i)
            sum += b[i];
        // The checksum is the complement of the sum's low byte: 05+10+00+AB+CD gives 18D, and the
        // complement of 8D is 72.
        if (static_cast<uint8_t>(~sum) != b.back())
            return false;
        int asize = (type == 1 || type == 9) ? 2 : (type == 2 || type == 8) ? 3 : 4;
        uint32_t address = 0;
        for (int i = 0; i < asize; ++i)
            address = address << 8 | b[1 + static_cast<size_t>(i)];
        if (type >= 1 && type <= 3) {
            // Stops before the checksum. A later record for the same address replaces the earlier
            // byte, whereas srecBytes keeps both.
            for (size_t i = 1 + static_cast<size_t>(asize); i + 1 < b.size(); ++i)
                image[address++] = b[i];
        } else if (entry) {
            *entry = address;
        }
    }
    return true;
}

std::vector<uint8_t> srecBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 4 || line[0] != 'S' || line[1] < '1' || line[1] > '3')
            continue;
        int asize = line[1] - '0' + 1;
        // Data starts after the type, count and address digits, at index 8 for S1, and the bound
        // leaves out the two checksum digits. Neither digits nor checksum are verified here;
        // parseSrec does that.
        for (size_t i = 4 + 2 * static_cast<size_t>(asize); i + 3 < line.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(hexdigitvalue(line[i]) * 16 + hexdigitvalue(line[i + 1])));
    }
    return bytes;
}

std::vector<uint8_t> hexBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        bytes.push_back(static_cast<uint8_t>(std::strtoul(word.c_str(), nullptr, 16)));
    return bytes;
}

std::string hexText(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        // The buffer exactly holds the longer form: a space, two digits and the terminating null.
        std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", v);
        s += b;
    }
    return s;
}
