// Running an assembler as a child process in a scratch directory, and
// reading what it wrote.
#pragma once

#include <cstdint>
#include <map>
#include <sys/types.h>
#include <set>
#include <string>
#include <vector>

#include "file_text.h"

struct RunResult {
    int status = -1;       // exit status; -1 when a signal ended the run
    int signal = 0;        // the signal that ended it
    std::string out, err;  // standard output and standard error
};

// How a program is run.
struct RunAs {
    // As the ordinary user (ordinary_user.h): nobody when the suite is root.
    bool ordinaryUser = false;
    // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored so that a write past it
    // fails with "File too large"; negative for none.
    long fileSizeLimit = -1;
    // "NAME=value" entries set (or replaced) in the program's environment.
    std::vector<std::string> environment = {};
    // The standard output's file starts with outputBefore and is opened for
    // appending; otherwise it starts empty.
    bool appendToOutput = false;
    std::string outputBefore = {};
    // The standard output or error sent elsewhere: a name in the directory
    // (a device, a file made when missing), or "-" for a stream that is
    // closed when the program starts. RunResult then has nothing of it.
    // outputTo "|": the standard output is a pipe, read to its end by
    // finish into RunResult's out.
    std::string outputTo = {}, errorTo = {};
};

// A fresh directory below the build tree, of this test process alone (two
// runs of one test at the same moment never share it), removed with what it
// holds when the object goes.
class Scratch {
public:
    explicit Scratch(const std::string& name);
    ~Scratch();
    Scratch(Scratch&& other) noexcept;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    Scratch& operator=(Scratch&&) = delete;
    // A directory named after the running test, so that tests run in
    // parallel never share one.
    static Scratch forCurrentTest();
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& file) const { return dir_ + "/" + file; }
    void write(const std::string& file, const std::string& text) const;
    std::string read(const std::string& file) const;
    bool exists(const std::string& file) const;
    // Every file and link below the directory, by its path relative to it.
    std::set<std::string> files() const;
    // Runs a program of build/bin with the arguments, in this directory.
    RunResult run(const std::string& program, const std::vector<std::string>& args, const RunAs& how = {}) const;
    // Runs any program given by path.
    RunResult runPath(const std::string& path, const std::vector<std::string>& args, const RunAs& how = {}) const;
    // Starts a program of build/bin in this directory, with the interrupting
    // signals at their default actions; finish collects it.
    pid_t start(const std::string& program, const std::vector<std::string>& args, const RunAs& how = {}) const;
    RunResult finish(pid_t pid) const;

private:
    std::string dir_;
};

// Data bytes of an S-record file by address; false when a line is malformed
// or a checksum is wrong. entry receives the end record's address.
bool parseSrec(const std::string& text, std::map<uint32_t, uint8_t>& image, uint32_t* entry = nullptr);

// The bytes of an S-record file in file order.
std::vector<uint8_t> srecBytes(const std::string& text);

// "86 20 B6": bytes from hexadecimal text.
std::vector<uint8_t> hexBytes(const std::string& text);
std::string hexText(const std::vector<uint8_t>& bytes);
