// Runs a tool from a test as an argument vector (no shell), optionally with
// its standard output and error captured into files. Returns the exit status,
// or -1 when it could not be started or did not exit normally.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The strings as the array that exec and spawn take: a pointer to each, then
// a null pointer. The strings must outlive the array and stay unchanged.
inline std::vector<char*> execArray(const std::vector<std::string>& strings)
{
    std::vector<char*> array;
    for (const std::string& s : strings)
        array.push_back(const_cast<char*>(s.c_str()));
    array.push_back(nullptr);
    return array;
}

// This process's environment with the entries given ("NAME=value") in place
// of those of the same names, and without those whose names are in
// `dropped`. The given entries come last, in their order.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& entries,
                                                const std::vector<std::string>& dropped = {})
{
    std::vector<std::string> names;
    for (const std::string& entry : entries)
        names.push_back(entry.substr(0, entry.find('=')));
    names.insert(names.end(), dropped.begin(), dropped.end());
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& n : names)
            replaced = replaced || n == name;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), entries.begin(), entries.end());
    return environment;
}

inline int runTool(const std::vector<std::string>& argv, const std::string& out = "", const std::string& err = "")
{
    std::vector<char*> args = execArray(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!err.empty())
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// What the tool writes to its standard output (its errors go to the test's
// own); empty when it could not be started.
inline std::string toolOutput(const std::vector<std::string>& argv)
{
    std::vector<char*> args = execArray(argv);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (rc == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
            else if (errno != EINTR)
                break;
        }
        ::waitpid(pid, nullptr, 0);
    }
    ::close(out[0]);
    return text;
}

// The path of a program of that name on PATH, or "" when there is none.
inline std::string toolPath(const std::string& name)
{
    const std::string found = toolOutput({"sh", "-c", "command -v \"$0\"", name});
    return found.substr(0, found.find('\n'));
}

// True when a program of that name is on PATH.
inline bool haveTool(const std::string& name) { return !toolPath(name).empty(); }
