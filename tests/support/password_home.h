// Starts a program as if the password entry of the user running the tests
// named another home folder: the program runs in a mount namespace of its
// own in which /etc/passwd is a copy with that one field changed. The real
// file is never touched, and the copy goes with the program's namespace.
// Needs the right to make a mount namespace (root); where there is none the
// start fails with the reason, and the test is skipped with it.
#pragma once

#include "file_text.h"
#include "run_tool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The password file with the home field of the real user's entry replaced,
// written to `copy`. False when the user has no entry in the file.
inline bool writePasswordCopy(const std::string& copy, const std::string& home)
{
    std::istringstream in(readFile("/etc/passwd"));
    std::string out;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ':');)
            fields.push_back(field);
        if (!line.empty() && line.back() == ':')
            fields.emplace_back();
        if (fields.size() == 7 && fields[2] == std::to_string(::getuid())) {
            fields[5] = home;
            found = true;
            line.clear();
            for (size_t i = 0; i < fields.size(); ++i)
                line += (i ? ":" : "") + fields[i];
        }
        out += line + "\n";
    }
    std::ofstream(copy) << out;
    return found;
}

struct PasswordHomeStart {
    pid_t pid = -1;
    std::string problem; // why it did not start
};

// Starts argv[0] with exactly the environment `environment`, in `folder`,
// its standard output and error written to `output`, seeing `passwordCopy`
// as /etc/passwd.
inline PasswordHomeStart startWithPasswordFile(const std::vector<std::string>& argv,
                                               const std::vector<std::string>& environment,
                                               const std::string& folder, const std::string& passwordCopy,
                                               const std::string& output)
{
    const std::vector<char*> args = execArray(argv), envp = execArray(environment);
    PasswordHomeStart started;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        started.problem = std::strerror(errno);
        return started;
    }
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe after a fork; a failing step is told to
        // the parent through the report pipe by its number and errno.
        int step = 0;
        if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
            step = 1;
        else if (::unshare(CLONE_NEWNS) != 0)
            step = 2;
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            step = 3;
        else if (::mount(passwordCopy.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
            step = 4;
        else if (::chdir(folder.c_str()) != 0)
            step = 5;
        else {
            ::execve(args[0], args.data(), envp.data());
            step = 6;
        }
        const int reported[2] = {step, errno};
        (void)::write(report[1], reported, sizeof reported);
        ::_exit(127);
    }
    ::close(report[1]);
    if (out >= 0)
        ::close(out);
    if (pid < 0) {
        started.problem = std::strerror(errno);
        ::close(report[0]);
        return started;
    }
    int reported[2] = {0, 0};
    ssize_t n;
    while ((n = ::read(report[0], reported, sizeof reported)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof reported)) {
        const char* steps[] = {"", "standard streams", "a mount namespace of its own", "private mounts",
                               "a password file of its own", "its folder", "exec"};
        started.problem = std::string("no ") + steps[reported[0]] + ": " + std::strerror(reported[1]);
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return started;
    }
    started.pid = pid;
    return started;
}
