#include "build_pipeline.h"

#include "file_output.h"
#include "options.h"
#include "vplatform.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

std::vector<std::string> splitOptionWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

namespace {

// A bare output name that starts with "-" would read as an option.
std::string outputName(const std::string& name) { return name[0] == '-' ? "./" + name : name; }

std::string baseName(const std::string& source)
{
    const size_t slash = source.rfind('/');
    std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

BuildStep step(BuildStepKind kind, const char* tool, const char* options)
{
    BuildStep s{kind, tool, {findTool(tool)}, {}};
    for (std::string& word : splitOptionWords(options))
        s.argv.push_back(std::move(word));
    return s;
}

} // namespace

BuildPlan planBuild(const std::string& source)
{
    BuildPlan plan;
    const vPlatform* board = vpGetCurrentPlatformHandle();
    if (!board || source.empty())
        return plan;
    const int32_t type = board->platform_type;
    const std::string base = baseName(source);
    plan.source = source;
    plan.loadFile = outputName(base + ".s19");
    if (!board->opt_usegas) {
        BuildStep own = step(BuildStepKind::OwnAssembler, getTargetAssemblerName(type), getAssemblerOptionsString());
        own.argv.push_back(source);
        plan.steps.push_back(std::move(own));
        return plan;
    }
    plan.objectFile = outputName(base + ".o");
    const std::string elf = outputName(base + ".elf");

    BuildStep as = step(BuildStepKind::Assemble, getTargetAssemblerName(type), getAssemblerOptions());
    as.argv.insert(as.argv.end(), {"-o", plan.objectFile, source});
    BuildStep ld = step(BuildStepKind::Link, getLinkerName(type), getLinkerOptions());
    ld.argv.insert(ld.argv.end(), {"-o", elf, plan.objectFile});
    BuildStep copy = step(BuildStepKind::Convert, getObjcopyName(type), getObjcopyOptions());
    copy.argv.insert(copy.argv.end(), {elf, plan.loadFile});
    BuildStep list = step(BuildStepKind::List, getObjdumpName(type), getObjdumpOptions());
    list.argv.push_back(elf);
    list.outputFile = outputName(base + ".lst");
    plan.steps = {std::move(as), std::move(ld), std::move(copy), std::move(list)};
    return plan;
}

std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

namespace {

// How long a stopped tool has to end on the termination request (and remove
// its temporaries) before it is killed.
constexpr auto stopWait = std::chrono::milliseconds(500);

} // namespace

int ProcessRunner::run(const std::vector<std::string>& argv, std::vector<std::string>& output,
                       std::vector<std::string>& errors)
{
    if (stopped_ || argv.empty() || argv[0].empty())
        return -1;
    int out[2], err[2], report[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return -1;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return -1;
    }
    if (::pipe2(report, O_CLOEXEC) != 0) {
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        return -1;
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe after a fork of a program with threads.
        ::setpgid(0, 0);
        endingSignalsAtTheirDefaults();
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            ::dup2(devnull, 0);
        ::execv(args[0], args.data());
        const int code = errno;
        (void)!::write(report[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ::close(report[1]);
    if (pid < 0) {
        ::close(out[0]);
        ::close(err[0]);
        ::close(report[0]);
        return -1;
    }
    // Here too, so that the group is there before stop can name it; the
    // one that comes second fails harmlessly.
    ::setpgid(pid, pid);
    running_ = pid;
    ended_ = false;
    status_ = 0;
    // Both streams are read while the tool runs, so a tool that fills one
    // pipe never waits on a reader that waits on the other. A stop ends the
    // reading: whatever still holds the pipes is not waited for.
    std::string outBytes, errBytes;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && !stopped_) {
        const int ready = ::poll(fds, 2, whileWaiting ? 20 : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0) {
            whileWaiting();
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? outBytes : errBytes).append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    int execError = 0;
    const bool failedToStart = ::read(report[0], &execError, sizeof execError) == sizeof execError;
    ::close(report[0]);
    while (!ended_)
        ended_ = ::waitpid(pid, &status_, 0) == pid || errno != EINTR;
    const int status = status_;
    running_ = 0;
    if (failedToStart)
        return -1;
    output = splitLines(outBytes);
    errors = splitLines(errBytes);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void ProcessRunner::stop()
{
    stopped_ = true;
    if (running_ <= 0)
        return;
    ::killpg(running_, SIGTERM);
    // A tool stopped by the terminal or by SIGSTOP acts on the request only
    // once it runs again: woken as a shell wakes a job it ends, it removes
    // its temporaries by its own path instead of waiting for the kill.
    ::killpg(running_, SIGCONT);
    const auto end = std::chrono::steady_clock::now() + stopWait;
    for (;;) {
        if (!ended_ && ::waitpid(running_, &status_, WNOHANG) == running_)
            ended_ = true;
        // The tool waited for, nothing of its group is left.
        if (ended_ && ::killpg(running_, 0) != 0 && errno == ESRCH)
            return;
        if (std::chrono::steady_clock::now() >= end)
            break;
        ::usleep(5000);
    }
    ::killpg(running_, SIGKILL);
}

void BuildLog::show(const std::vector<std::string>& lines)
{
    if (!lines.empty() && lineOpen())
        append("\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        append(lines[i]);
        if (i + 1 < lines.size())
            append("\n");
    }
}

namespace {

// Each tool's messages start on a line of their own when the previous tool
// left its last line open. A tool that fails is always named with its exit
// code behind its messages, so that the Output page never leaves a failure
// unsaid (a tool may fail without a word, and the listing's messages are
// otherwise not shown).
int runAndShow(ToolRunner& runner, const std::vector<std::string>& argv, const std::string& tool, BuildLog& log,
               std::vector<std::string>* output)
{
    if (argv.empty())
        return 0;
    // The program ends: nothing starts, and there is nobody to tell.
    if (runner.stopped())
        return -1;
    if (argv[0].empty()) {
        log.show({toolMissingMessage(tool)});
        return -1;
    }
    std::vector<std::string> out, err;
    const int code = runner.run(argv, out, err);
    // A tool that the stop ended cleanly, or that finished just as it came,
    // is no success: what was read of its output may be a part, and no step
    // may follow it.
    if (code == 0 && runner.stopped())
        return -1;
    if (code == -1) {
        log.show({"Cannot start \"" + argv[0] + "\""});
        return -1;
    }
    if (output)
        *output = std::move(out);
    if (!output || code != 0)
        log.show(err);
    if (code != 0)
        log.show({tool + " failed (exit " + std::to_string(code) + ")"});
    return code;
}

} // namespace

int executeTool(ToolRunner& runner, const std::vector<std::string>& argv, const std::string& tool, BuildLog& log)
{
    return runAndShow(runner, argv, tool, log, nullptr);
}

int executeToolToFile(ToolRunner& runner, const std::vector<std::string>& argv, const std::string& tool,
                      const std::string& path, BuildLog& log)
{
    if (argv.empty())
        return 0;
    std::vector<std::string> lines;
    const int code = runAndShow(runner, argv, tool, log, &lines);
    if (code != 0)
        return code;
    // Opened only now, and without waiting for a FIFO's reader: nothing of
    // the output is open while the tool runs, and the window never freezes
    // in an open that no termination request can end.
    OutputFile::Options options;
    options.noWait = true;
    OutputFile file;
    if (!file.open(path, options)) {
        log.show({"Cannot write \"" + path + "\": " + file.error()});
        return -1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            file.write("\n", 1);
        file.write(lines[i]);
    }
    if (!file.commit()) {
        log.show({"Cannot write \"" + path + "\": " + file.error()});
        return -1;
    }
    return 0;
}

namespace {

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The file a build would write over its own source, or "".
std::string outputOverSource(const BuildPlan& plan)
{
    std::vector<std::string> outputs = {plan.loadFile, plan.objectFile};
    const std::string base = plan.loadFile.substr(0, plan.loadFile.size() - 4);
    outputs.push_back(base + ".lst");
    if (!plan.objectFile.empty())
        outputs.push_back(base + ".elf");
    for (const std::string& output : outputs)
        if (sameFile(output, plan.source))
            return output;
    return {};
}

} // namespace

int runBuild(const BuildPlan& plan, ToolRunner& runner, BuildLog& log)
{
    log.clear();
    if (plan.steps.empty()) {
        log.show({"No target selected: choose a board in Tools|Settings."});
        return -1;
    }
    const std::string clash = outputOverSource(plan);
    if (!clash.empty()) {
        log.show({"The build would write " + clash + " over its own source; nothing was built."});
        return -1;
    }
    // A load file left from an earlier build must not survive a failed one.
    std::remove(plan.loadFile.c_str());
    const BuildStep& first = plan.steps[0];
    if (first.kind == BuildStepKind::OwnAssembler)
        return executeTool(runner, first.argv, first.tool, log);

    int code = executeTool(runner, plan.steps[0].argv, plan.steps[0].tool, log);
    if (code == 0)
        code = executeTool(runner, plan.steps[1].argv, plan.steps[1].tool, log);
    if (code != 0) {
        // The program ends: the object file goes, as at the build's end.
        if (runner.stopped())
            std::remove(plan.objectFile.c_str());
        return code;
    }
    const int converted = executeTool(runner, plan.steps[2].argv, plan.steps[2].tool, log);
    if (converted != 0)
        std::remove(plan.loadFile.c_str()); // a half-written load file is no program
    const BuildStep& list = plan.steps[3];
    code = executeToolToFile(runner, list.argv, list.tool, list.outputFile, log);
    std::remove(plan.objectFile.c_str());
    if (converted != 0)
        return converted;
    if (code == 0)
        log.show({"No errors"});
    return code;
}

namespace {

bool allDigits(const std::string& text, size_t from, size_t to)
{
    if (from >= to)
        return false;
    for (size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

bool readNumber(const std::string& digits, unsigned long& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtoul(digits.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

} // namespace

bool parseMessageLine(const std::string& raw, bool gnuForm, MessageLocation& where)
{
    std::string text = raw;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    if (text.empty())
        return false;
    std::string file, number;
    if (gnuForm) {
        // "path:line:" where the path may begin with a drive letter.
        size_t from = 0;
        if (text.size() > 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
            (text[2] == '\\' || text[2] == '/'))
            from = 2;
        for (size_t colon = text.find(':', from); colon != std::string::npos; colon = text.find(':', colon + 1)) {
            const size_t close = text.find(':', colon + 1);
            if (close != std::string::npos && allDigits(text, colon + 1, close)) {
                file = text.substr(0, colon);
                number = text.substr(colon + 1, close - colon - 1);
                break;
            }
        }
    } else {
        // "path (line)" or "\"path\" (line)": the first parenthesis that
        // holds only digits, so a folder such as "Tools (x86)" is part of
        // the path.
        for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
            const size_t close = text.find(')', open + 1);
            if (close == std::string::npos)
                break;
            if (!allDigits(text, open + 1, close))
                continue;
            file = text.substr(0, open);
            if (!file.empty() && file.back() == ' ')
                file.pop_back();
            if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
                file = file.substr(1, file.size() - 2);
            number = text.substr(open + 1, close - open - 1);
            break;
        }
    }
    if (file.empty() || number.empty())
        return false;
    unsigned long line;
    if (!readNumber(number, line))
        return false;
    where.file = file;
    where.line = line;
    return true;
}
