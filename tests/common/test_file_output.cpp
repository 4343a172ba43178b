// OutputFile against the file system: what each kind of existing output
// becomes, what a failure leaves, and what a signal leaves. Every case runs
// in a child process inside its own scratch folder, as the ordinary user
// where it needs one.
#include "file_output.h"
#include "program_start.h"
#include "case_name.h"
#include "ordinary_user.h"
#include "scratch_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch folder below the temporary folder, removed with everything in it.
// The ordinary user works in it, so it is open to all; a folder that a case
// closed is opened again before the scratch folder removes it.
class Folder {
public:
    Folder() { ::chmod(dir_.c_str(), 0755); }
    ~Folder()
    {
        std::error_code ec;
        ::chmod(dir_.c_str(), 0755);
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            if (e.is_directory() && !e.is_symlink())
                ::chmod(e.path().c_str(), 0755);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text, mode_t mode = 0644) const
    {
        const std::string p = path(name);
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr) << p;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    }
    std::string read(const std::string& name) const
    {
        std::string text;
        FILE* f = std::fopen(path(name).c_str(), "rb");
        if (!f)
            return "(none)";
        char b[4096];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0)
            text.append(b, n);
        std::fclose(f);
        return text;
    }
    struct stat status(const std::string& name) const
    {
        struct stat st {};
        ::lstat(path(name).c_str(), &st);
        return st;
    }
    std::string linkText(const std::string& name) const
    {
        char b[4096];
        const ssize_t n = ::readlink(path(name).c_str(), b, sizeof b);
        return n < 0 ? "(no link)" : std::string(b, static_cast<size_t>(n));
    }
    // Every name below the folder that a temporary could have: hidden ones.
    std::vector<std::string> hidden() const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.path().filename().string()[0] == '.')
                found.push_back(e.path().string());
        return found;
    }

private:
    const ScratchDir scratch_{"file-output"};
    const std::string& dir_ = scratch_.path();
};

struct Outcome {
    int signal = 0;  // that ended the child
    std::string text;
};

// Runs body in a child inside the folder (as the ordinary user when asked);
// what it returns comes back as the outcome's text.
Outcome inChild(const Folder& folder, bool asUser, const std::function<std::string()>& body)
{
    const OrdinaryUser user = ordinaryUser();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {0, "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            std::signal(s, SIG_DFL);
        // A case that waits for good ends instead; a signal that dumps core
        // leaves no core file in the folder.
        ::alarm(10);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (::chdir(folder.dir().c_str()) != 0 || (asUser && !becomeOrdinaryUser(user)))
            ::_exit(126);
        const std::string text = body();
        const ssize_t written = ::write(pipeFds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 125);
    }
    ::close(pipeFds[1]);
    Outcome outcome;
    char b[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], b, sizeof b)) > 0)
        outcome.text.append(b, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    else if (WEXITSTATUS(status) != 0)
        outcome.text = "child failed with status " + std::to_string(WEXITSTATUS(status));
    return outcome;
}

const char* methodName(OutputFile::Method m)
{
    switch (m) {
    case OutputFile::Method::Closed: return "closed";
    case OutputFile::Method::Direct: return "direct";
    case OutputFile::Method::Replace: return "replace";
    case OutputFile::Method::CopyIn: return "copy in";
    case OutputFile::Method::Descriptor: return "descriptor";
    }
    return "?";
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool root() { return ::geteuid() == 0; }

// Reads a FIFO to its end on a thread of its own; gives up after a while
// so that a FIFO nobody writes cannot hang the test.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : thread_([this, path] {
              const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
              if (fd < 0)
                  return;
              bool writerSeen = false;
              for (int idle = 0; idle < 100;) {
                  pollfd p{fd, POLLIN, 0};
                  if (::poll(&p, 1, 100) <= 0) {
                      ++idle;
                      continue;
                  }
                  char b[4096];
                  const ssize_t n = ::read(fd, b, sizeof b);
                  if (n > 0) {
                      text_.append(b, static_cast<size_t>(n));
                      writerSeen = true;
                  } else if (n == 0 && (writerSeen || (p.revents & POLLHUP))) {
                      break;
                  } else {
                      ++idle;
                      ::usleep(10000);
                  }
              }
              ::close(fd);
          })
    {
    }
    // The bytes read, once the writer closed.
    std::string text()
    {
        if (thread_.joinable())
            thread_.join();
        return text_;
    }
    ~FifoReader()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::string text_;
    std::thread thread_;
};

struct WriteCase {
    const char* name;
    // OtherUsersFile: run as the ordinary user, over files of root.
    enum Needs { Anyone, Root, OrdinaryUser, OtherUsersFile } needs;
    std::function<void(Folder&)> setup;
    std::string output;            // the name opened, in the folder
    std::string content;           // written between open and commit
    // Expected: the method chosen ("closed" when open fails), the commit,
    // and the reason of the failure ("" on success).
    const char* method;
    bool committed;
    std::string error;
    std::function<void(Folder&)> check;
    std::function<void()> prepare = [] {};  // in the child, before open
    bool abandon = false;                   // instead of commit
    OutputFile::Options options = {};
    std::function<void()> beforeCommit = [] {};  // in the child, after the content is written
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const std::string fresh = "new text\n";

// Writes past the given size fail with "File too large" from now on (the
// signal that would end the process ignored): a disk that is full from here.
void limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The options of an output that must never wait, as a window's.
OutputFile::Options noWait()
{
    OutputFile::Options options;
    options.noWait = true;
    return options;
}

OutputFile::Options keepWriteProtected()
{
    OutputFile::Options options;
    options.keepWriteProtected = true;
    return options;
}

const std::string earlier(3000, 'o'), larger(20000, 'x');
const OutputFile::Options createOnly = [] {
    OutputFile::Options options;
    options.createNew = true;
    return options;
}();
std::unique_ptr<FifoReader> fifoReader;  // of the FIFO case, while it runs

const std::vector<WriteCase> writeCases = {
    {"a new file gets the mode a new file gets", WriteCase::Anyone, [](Folder&) {}, "f", fresh, "replace", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh);
         EXPECT_EQ(d.status("f").st_mode & 07777, 0666 & ~currentUmask());
     }},
    {"a replaced file keeps mode 0600", WriteCase::Anyone, [](Folder& d) { d.write("f", "old", 0600); }, "f", fresh,
     "replace", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh);
         EXPECT_EQ(d.status("f").st_mode & 07777, 0600u);
     }},
    {"a replaced file keeps its owner and group", WriteCase::Root,
     [](Folder& d) {
         d.write("f", "old", 0640);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
     },
     "f", fresh, "replace", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh);
         EXPECT_EQ(d.status("f").st_uid, ordinaryUser().uid);
         EXPECT_EQ(d.status("f").st_gid, ordinaryUser().gid);
         EXPECT_EQ(d.status("f").st_mode & 07777, 0640u);
     }},
    {"a null device node is written as it is", WriteCase::Root,
     [](Folder& d) { ASSERT_EQ(::mknod(d.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }, "null", fresh,
     "direct", true, "",
     [](Folder& d) {
         EXPECT_TRUE(S_ISCHR(d.status("null").st_mode));
         EXPECT_EQ(d.status("null").st_rdev, makedev(1, 3));
     }},
    {"a full device fails with its reason and stays", WriteCase::Root,
     [](Folder& d) { ASSERT_EQ(::mknod(d.path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0); }, "full", fresh,
     "direct", false, "No space left on device",
     [](Folder& d) { EXPECT_TRUE(S_ISCHR(d.status("full").st_mode)); }},
    {"a FIFO is written for its reader", WriteCase::Anyone,
     [](Folder& d) {
         ASSERT_EQ(::mkfifo(d.path("fifo").c_str(), 0644), 0);
         fifoReader = std::make_unique<FifoReader>(d.path("fifo"));
     },
     "fifo", fresh, "direct", true, "",
     [](Folder& d) {
         EXPECT_EQ(fifoReader->text(), fresh);
         fifoReader.reset();
         EXPECT_TRUE(S_ISFIFO(d.status("fifo").st_mode));
     }},
    // A device and a FIFO take the content as it is written: a file size
    // limit, which applies to files only, never keeps it from them.
    {"a null device node takes content past the file size limit", WriteCase::Root,
     [](Folder& d) { ASSERT_EQ(::mknod(d.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }, "null", larger,
     "direct", true, "", [](Folder& d) { EXPECT_TRUE(S_ISCHR(d.status("null").st_mode)); },
     [] { limitFileSize(4096); }},
    {"a FIFO takes content past the file size limit", WriteCase::Anyone,
     [](Folder& d) {
         ASSERT_EQ(::mkfifo(d.path("fifo").c_str(), 0644), 0);
         fifoReader = std::make_unique<FifoReader>(d.path("fifo"));
     },
     "fifo", larger, "direct", true, "",
     [](Folder&) {
         EXPECT_EQ(fifoReader->text(), larger);
         fifoReader.reset();
     },
     [] { limitFileSize(4096); }},
    {"a relative symbolic link is written through", WriteCase::Anyone,
     [](Folder& d) {
         fs::create_directories(d.path("sub"));
         d.write("sub/real", "old");
         ASSERT_EQ(::symlink("sub/real", d.path("f").c_str()), 0);
     },
     "f", fresh, "replace", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.linkText("f"), "sub/real");
         EXPECT_EQ(d.read("sub/real"), fresh);
     }},
    {"an absolute link to a link is written through both", WriteCase::Anyone,
     [](Folder& d) {
         d.write("real", "old", 0600);
         ASSERT_EQ(::symlink("real", d.path("middle").c_str()), 0);
         ASSERT_EQ(::symlink(d.path("middle").c_str(), d.path("f").c_str()), 0);
     },
     "f", fresh, "replace", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.linkText("f"), d.path("middle"));
         EXPECT_EQ(d.linkText("middle"), "real");
         EXPECT_EQ(d.read("real"), fresh);
         EXPECT_EQ(d.status("real").st_mode & 07777, 0600u);
     }},
    {"a dangling link creates the file it names", WriteCase::Anyone,
     [](Folder& d) {
         fs::create_directories(d.path("sub"));
         ASSERT_EQ(::symlink("sub/made", d.path("f").c_str()), 0);
     },
     "f", fresh, "replace", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.linkText("f"), "sub/made");
         EXPECT_EQ(d.read("sub/made"), fresh);
     }},
    {"a file with two hard links is copied into, both names see it", WriteCase::Anyone,
     [](Folder& d) {
         d.write("f", "old old old old", 0640);
         ASSERT_EQ(::link(d.path("f").c_str(), d.path("g").c_str()), 0);
     },
     "f", fresh, "copy in", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh);
         EXPECT_EQ(d.read("g"), fresh);
         EXPECT_EQ(d.status("f").st_ino, d.status("g").st_ino);
         EXPECT_EQ(d.status("f").st_nlink, 2u);
         EXPECT_EQ(d.status("f").st_mode & 07777, 0640u);
     }},
    {"a writable file in a read-only folder is copied into", WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", "old", 0644);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         fs::create_directories(d.path("staging"));
         ASSERT_TRUE(giveToOrdinaryUser(d.path("staging")));
         ASSERT_EQ(::chmod(d.dir().c_str(), 0555), 0);
     },
     "f", fresh, "copy in", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh);
         EXPECT_TRUE(fs::is_empty(d.path("staging")));
     },
     [] { ::setenv("TMPDIR", "staging", 1); }},
    {"a new file in a read-only folder cannot be written", WriteCase::OrdinaryUser,
     [](Folder& d) { ASSERT_EQ(::chmod(d.dir().c_str(), 0555), 0); }, "f", fresh, "closed", false,
     "Permission denied", [](Folder& d) { EXPECT_EQ(d.read("f"), "(none)"); }},
    {"a write-protected file in a read-only folder cannot be written", WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", "old", 0444);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         ASSERT_EQ(::chmod(d.dir().c_str(), 0555), 0);
     },
     "f", fresh, "closed", false, "Permission denied", [](Folder& d) { EXPECT_EQ(d.read("f"), "old"); }},
    {"a write-protected file in its owner's folder is replaced, still write-protected", WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", "old", 0444);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         ASSERT_TRUE(giveToOrdinaryUser(d.dir()));
     },
     "f", fresh, "replace", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh);
         EXPECT_EQ(d.status("f").st_mode & 07777, 0444u);
     }},
    {"a folder is no output", WriteCase::Anyone, [](Folder& d) { fs::create_directories(d.path("sub")); }, "sub", fresh,
     "closed", false, "Is a directory", [](Folder&) {}},
    {"an empty name is no output", WriteCase::Anyone, [](Folder&) {}, "", fresh, "closed", false,
     "No such file or directory", [](Folder&) {}},
    {"a missing folder is no output", WriteCase::Anyone, [](Folder&) {}, "nowhere/f", fresh, "closed", false,
     "No such file or directory", [](Folder&) {}},
    {"a file size limit fails the write and keeps the earlier file", WriteCase::Anyone,
     [](Folder& d) { d.write("f", "old", 0600); }, "f", std::string(20000, 'x'), "replace", false, "File too large",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), "old");
         EXPECT_EQ(d.status("f").st_mode & 07777, 0600u);
     },
     [] {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{4096, 4096};
         ::setrlimit(RLIMIT_FSIZE, &limit);
     }},
    {"with no temporary anywhere the content is staged in memory and copied in", WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", "old old old old", 0640);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         ASSERT_EQ(::chmod(d.dir().c_str(), 0555), 0);
     },
     "f", fresh, "copy in", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh);
         EXPECT_EQ(d.status("f").st_mode & 07777, 0640u);
     },
     [] { ::setenv("TMPDIR", ".", 1); }},
    {"with no temporary anywhere an abandoned output leaves the file as it was", WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", "old old old old", 0640);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         ASSERT_EQ(::chmod(d.dir().c_str(), 0555), 0);
     },
     "f", fresh, "copy in", false, "", [](Folder& d) { EXPECT_EQ(d.read("f"), "old old old old"); },
     [] { ::setenv("TMPDIR", ".", 1); }, true},
    {"with no temporary anywhere nothing reaches the file before commit", WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", earlier, 0640);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         ASSERT_EQ(::chmod(d.dir().c_str(), 0555), 0);
     },
     "f", larger, "copy in", false, "", [](Folder& d) { EXPECT_EQ(d.read("f"), earlier); },
     // Had anything reached the file before commit, the abandon could not
     // take it back.
     [] { ::setenv("TMPDIR", ".", 1); }, true},
    {"with no temporary anywhere a full disk at commit keeps the earlier file", WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", earlier, 0640);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         ASSERT_EQ(::chmod(d.dir().c_str(), 0555), 0);
     },
     "f", larger, "copy in", false, "File too large", [](Folder& d) { EXPECT_EQ(d.read("f"), earlier); },
     [] { ::setenv("TMPDIR", ".", 1); }, false, {}, [] { limitFileSize(8192); }},
    {"two hard links keep the earlier file when the disk is full at commit", WriteCase::Anyone,
     [](Folder& d) {
         d.write("f", earlier, 0640);
         ASSERT_EQ(::link(d.path("f").c_str(), d.path("g").c_str()), 0);
     },
     "f", larger, "copy in", false, "File too large",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), earlier);
         EXPECT_EQ(d.read("g"), earlier);
         EXPECT_EQ(d.status("f").st_nlink, 2u);
     },
     [] {}, false, {}, [] { limitFileSize(8192); }},
    {"a writable file in a read-only folder keeps the earlier file when the disk is full at commit",
     WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", earlier, 0644);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         fs::create_directories(d.path("staging"));
         ASSERT_TRUE(giveToOrdinaryUser(d.path("staging")));
         ASSERT_EQ(::chmod(d.dir().c_str(), 0555), 0);
     },
     "f", larger, "copy in", false, "File too large",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), earlier);
         EXPECT_TRUE(fs::is_empty(d.path("staging")));
     },
     [] { ::setenv("TMPDIR", "staging", 1); }, false, {}, [] { limitFileSize(8192); }},
    {"another user's writable file in a sticky folder is copied into", WriteCase::OtherUsersFile,
     [](Folder& d) {
         fs::create_directories(d.path("shared"));
         ASSERT_EQ(::chmod(d.path("shared").c_str(), 01777), 0);
         d.write("shared/f", "old", 0666);
     },
     "shared/f", fresh, "copy in", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("shared/f"), fresh);
         EXPECT_EQ(d.status("shared/f").st_uid, ::geteuid());
         EXPECT_EQ(d.status("shared/f").st_mode & 07777, 0666u);
     }},
    {"a write-protected file is refused when write protection is kept", WriteCase::OrdinaryUser,
     [](Folder& d) {
         d.write("f", "old", 0444);
         ASSERT_TRUE(giveToOrdinaryUser(d.path("f")));
         ASSERT_TRUE(giveToOrdinaryUser(d.dir()));
     },
     "f", fresh, "closed", false, "Permission denied",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), "old");
         EXPECT_EQ(d.status("f").st_mode & 07777, 0444u);
     },
     [] {}, false, keepWriteProtected()},
    // An open descriptor of the process is written through itself.
    {"an open descriptor under /proc is written at its position, nothing cut", WriteCase::Anyone,
     [](Folder& d) { d.write("f", "old old old old"); }, "/proc/self/fd/{f}", fresh, "descriptor", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh + "ld old");
         EXPECT_TRUE(S_ISREG(d.status("f").st_mode));
     }},
    {"an open descriptor in append mode under /dev/fd is added to", WriteCase::Anyone,
     [](Folder& d) { d.write("f", "old old old old"); }, "/dev/fd/{a}", fresh, "descriptor", true, "",
     [](Folder& d) { EXPECT_EQ(d.read("f"), "old old old old" + fresh); }},
    {"an abandoned output to an open descriptor adds nothing", WriteCase::Anyone,
     [](Folder& d) { d.write("f", "old"); }, "/dev/fd/{a}", fresh, "descriptor", false, "",
     [](Folder& d) { EXPECT_EQ(d.read("f"), "old"); }, [] {}, true},
    {"a descriptor opened after the program started is refused", WriteCase::Anyone,
     [](Folder& d) { d.write("f", "old"); }, "/dev/fd/{a}", fresh, "closed", false, "Bad file descriptor",
     [](Folder& d) { EXPECT_EQ(d.read("f"), "old"); }, [] { startProgram(); }},
    {"an open descriptor read only is refused, not reopened", WriteCase::Anyone,
     [](Folder& d) { d.write("f", "old"); }, "/proc/self/fd/{r}", fresh, "closed", false, "Bad file descriptor",
     [](Folder& d) { EXPECT_EQ(d.read("f"), "old"); }},
    {"create-only makes a new file", WriteCase::Anyone, [](Folder&) {}, "f", fresh, "replace", true, "",
     [](Folder& d) {
         EXPECT_EQ(d.read("f"), fresh);
         EXPECT_EQ(d.status("f").st_mode & 07777, 0666 & ~currentUmask());
         EXPECT_EQ(d.status("f").st_nlink, 1u);
     },
     [] {}, false, createOnly},
    {"create-only refuses an existing file and leaves it", WriteCase::Anyone,
     [](Folder& d) { d.write("f", "old", 0600); }, "f", fresh, "closed", false, "File exists",
     [](Folder& d) { EXPECT_EQ(d.read("f"), "old"); }, [] {}, false, createOnly},
    {"create-only counts a dangling link as taken", WriteCase::Anyone,
     [](Folder& d) { ASSERT_EQ(::symlink("made", d.path("f").c_str()), 0); }, "f", fresh, "closed", false,
     "File exists",
     [](Folder& d) {
         EXPECT_EQ(d.linkText("f"), "made");
         EXPECT_EQ(d.read("made"), "(none)");
     },
     [] {}, false, createOnly},
    {"create-only keeps a file that took the name before commit", WriteCase::Anyone, [](Folder&) {}, "f", fresh,
     "replace", false, "File exists", [](Folder& d) { EXPECT_EQ(d.read("f"), "theirs"); }, [] {}, false,
     createOnly,
     [] {
         if (FILE* theirs = std::fopen("f", "wx")) {
             std::fputs("theirs", theirs);
             std::fclose(theirs);
         }
     }},
};

class Writes : public ::testing::TestWithParam<WriteCase> {};

TEST_P(Writes, FileStateAfterCommit)
{
    const WriteCase& c = GetParam();
    if ((c.needs == WriteCase::Root || c.needs == WriteCase::OtherUsersFile) && !root())
        GTEST_SKIP() << "only root makes device nodes and gives files away";
    Folder d;
    ASSERT_FALSE(d.dir().empty());
    c.setup(d);
    const std::string ino = std::to_string(d.status("f").st_ino);
    const bool asUser = c.needs == WriteCase::OrdinaryUser || c.needs == WriteCase::OtherUsersFile;
    const Outcome o = inChild(d, asUser, [&c] {
        c.prepare();
        // {f}, {a}, {r}: a descriptor of f opened for writing, appending or
        // reading.
        std::string name = c.output;
        for (const auto& [mark, flags] : {std::pair{"{f}", O_WRONLY}, {"{a}", O_WRONLY | O_APPEND}, {"{r}", O_RDONLY}}) {
            const size_t at = name.find(mark);
            if (at != std::string::npos)
                name.replace(at, 3, std::to_string(::open("f", flags)));
        }
        // As a program started with those descriptors.
        startProgram();
        OutputFile out;
        const bool opened = out.open(name, c.options);
        std::string method = methodName(out.method());
        bool committed = false;
        if (opened) {
            out.write(c.content);
            std::fflush(out.stream());
            c.beforeCommit();
            if (c.abandon)
                out.abandon();
            else
                committed = out.commit();
        }
        return method + "|" + (committed ? "committed" : "not committed") + "|" + out.error();
    });
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.text, std::string(c.method) + "|" + (c.committed ? "committed" : "not committed") + "|" + c.error);
    c.check(d);
    EXPECT_EQ(d.hidden(), std::vector<std::string>()) << "temporaries left";
    if (std::string(c.method) == "copy in" || std::string(c.method) == "descriptor") {
        EXPECT_EQ(std::to_string(d.status("f").st_ino), ino) << "written into the same file";
    }
}

INSTANTIATE_TEST_SUITE_P(OutputFile, Writes, ::testing::ValuesIn(writeCases), CaseName());

// Nothing is written before commit: an abandoned output, or one that is
// dropped unfinished, leaves the earlier file and no temporary.
TEST(OutputFile, AbandonKeepsTheEarlierFile)
{
    Folder d;
    d.write("f", "old", 0600);
    const Outcome o = inChild(d, false, [] {
        OutputFile a;
        if (!a.open("f") || !a.write(fresh))
            return std::string("not opened");
        a.abandon();
        {
            OutputFile b;
            b.open("f");
            b.write(fresh);
        }
        OutputFile c;
        return std::string(c.commit() && !c.isOpen() ? "ok" : "closed output failed");
    });
    EXPECT_EQ(o.text, "ok");
    EXPECT_EQ(d.read("f"), "old");
    EXPECT_EQ(d.hidden(), std::vector<std::string>());
}

// The requests that /proc/locks lists as waiting for a lock ("1: -> FLOCK
// ADVISORY  WRITE 1234 08:01:5678 0 EOF"): the waiting process and the file's
// inode of each.
std::vector<std::pair<std::string, std::string>> lockWaits()
{
    std::vector<std::pair<std::string, std::string>> waits;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advisory, access, owner, file;
        fields >> number >> arrow >> kind >> advisory >> access >> owner >> file;
        if (arrow == "->")
            waits.emplace_back(owner, file.substr(file.find_last_of(':') + 1));
    }
    return waits;
}

// True while a request of the process waits for a lock.
bool waitsForALock(pid_t pid)
{
    for (const auto& [owner, inode] : lockWaits())
        if (owner == std::to_string(pid))
            return true;
    return false;
}

// True while some request waits for the lock of the file.
bool aLockIsWaitedFor(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    for (const auto& [owner, inode] : lockWaits())
        if (inode == std::to_string(st.st_ino))
            return true;
    return false;
}

// Commits f (a hard link of g, so copied in place) in a child process in
// the folder; the child's exit status tells the outcome: 0 committed, 3
// not committed with the lock's reason, 4 not committed otherwise.
pid_t commitInChild(const Folder& d, const std::string& content)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        OutputFile out;
        if (::chdir(d.dir().c_str()) != 0 || !out.open("f"))
            ::_exit(2);
        out.write(content);
        if (out.commit())
            ::_exit(0);
        ::_exit(out.error() == "The file is locked by another process" ? 3 : 4);
    }
    return pid;
}

// f and g are one file holding "old", so that an output of f is copied into
// it in place, and the test holds its lock: the lock's descriptor, or -1.
int lockedLinkedFile(const Folder& d)
{
    d.write("f", "old");
    if (::link(d.path("f").c_str(), d.path("g").c_str()) != 0)
        return -1;
    const int held = ::open(d.path("f").c_str(), O_RDONLY | O_CLOEXEC);
    if (held >= 0 && ::flock(held, LOCK_EX) != 0) {
        ::close(held);
        return -1;
    }
    return held;
}

// Two runs copying into one file at the same moment must not mix their
// content: the copy in place waits in the kernel for the file's exclusive
// lock, here held by the test, and the file stays as it was meanwhile.
TEST(OutputFile, CopyInWaitsForTheFilesLock)
{
    Folder d;
    const int held = lockedLinkedFile(d);
    ASSERT_GE(held, 0);
    const pid_t pid = commitInChild(d, larger);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitUntil([pid] { return waitsForALock(pid); }, 10)) << "the copy did not wait for the lock";
    EXPECT_EQ(d.read("g"), "old");
    ::flock(held, LOCK_UN);
    ::close(held);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(d.read("g"), larger);
}

// A lock that another process keeps is waited for a few seconds, not for
// ever: the commit then fails with the reason, the file as it was.
TEST(OutputFile, ALockKeptByAnotherProcessFailsTheCommitInTime)
{
    Folder d;
    const int held = lockedLinkedFile(d);
    ASSERT_GE(held, 0);
    const pid_t pid = commitInChild(d, larger);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(held);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_EQ(d.read("g"), "old");
    EXPECT_EQ(d.hidden(), std::vector<std::string>());
}

// Any number of threads may wait for locks at once, each for its own time:
// the end of one wait leaves the others waiting. Two threads commit into
// two files (each with a second hard link, so copied in place) that the
// test keeps locked; the first file's lock is let go once both wait, the
// second's never, so that the second wait runs out long after the first
// ended.
TEST(OutputFile, TwoThreadsWaitForLocksAtOnce)
{
    Folder d;
    const int first = lockedLinkedFile(d);
    ASSERT_GE(first, 0);
    d.write("h", "old");
    ASSERT_EQ(::link(d.path("h").c_str(), d.path("i").c_str()), 0);
    const int second = ::open(d.path("h").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(second, LOCK_EX), 0);
    std::thread letGo([&d, first] {
        waitUntil([&d] { return aLockIsWaitedFor(d.path("f")) && aLockIsWaitedFor(d.path("h")); }, 10);
        ::flock(first, LOCK_UN);
    });
    const Outcome o = inChild(d, false, [] {
        std::string results[2];
        const auto commitInto = [](const char* name, std::string& result) {
            OutputFile out;
            if (!out.open(name) || !out.write(fresh) || !out.commit())
                result = out.error();
            else
                result = "committed";
        };
        std::thread one(commitInto, "f", std::ref(results[0]));
        std::thread two(commitInto, "h", std::ref(results[1]));
        one.join();
        two.join();
        return results[0] + "|" + results[1];
    });
    letGo.join();
    ::close(first);
    ::close(second);
    EXPECT_EQ(o.signal, 0) << strsignal(o.signal);
    EXPECT_EQ(o.text, "committed|The file is locked by another process");
    EXPECT_EQ(d.read("g"), fresh);
    EXPECT_EQ(d.read("i"), "old");
}

// A descriptor handed to the program shares its open file, and so its
// lock, with the caller's: the output ends with the lock as the caller had
// it. One the output took is released, or the next writer of the file
// would wait on a lock nobody releases; one the caller held stays held.
TEST(OutputFile, ADescriptorsLockEndsAsTheCallerHadIt)
{
    for (const bool callerLocked : {false, true}) {
        SCOPED_TRACE(callerLocked ? "locked by the caller" : "not locked");
        Folder d;
        d.write("f", "old\n");
        const Outcome o = inChild(d, false, [callerLocked] {
            const int caller = ::open("f", O_WRONLY | O_APPEND);
            if (callerLocked)
                ::flock(caller, LOCK_EX);
            startProgram();
            OutputFile out;
            if (!out.open("/dev/fd/" + std::to_string(caller)) || !out.write(fresh) || !out.commit())
                return "not committed: " + out.error();
            const int other = ::open("f", O_RDONLY);
            return std::string(::flock(other, LOCK_EX | LOCK_NB) == 0 ? "free" : "still locked");
        });
        EXPECT_EQ(o.text, callerLocked ? "still locked" : "free");
        EXPECT_EQ(d.read("f"), "old\n" + fresh);
    }
}

// The outputs of one run take their places together: when one cannot be
// written, none is put in place, whatever way each reaches its file.
struct TogetherCase {
    const char* name;
    std::vector<std::string> outputs;  // in the folder; "full" is the full device
    int failed;                        // the output that fails, -1 none
    std::string error;
};

TEST(OutputFile, OutputsCommittedTogetherOrNotAtAll)
{
    if (!root())
        GTEST_SKIP() << "only root makes device nodes";
    const TogetherCase cases[] = {
        {"all written", {"r", "h"}, -1, ""},
        {"a full device after a replaced and a hard-linked file", {"r", "h", "full"}, 2, "No space left on device"},
        {"a full device before them", {"full", "r", "h"}, 0, "No space left on device"},
        {"past the file size limit", {"r", "big"}, 1, "File too large"},
    };
    for (const TogetherCase& c : cases) {
        SCOPED_TRACE(c.name);
        Folder d;
        d.write("r", "old r");
        d.write("h", "old h");
        ASSERT_EQ(::link(d.path("h").c_str(), d.path("h2").c_str()), 0);
        // Long ago, so that any touch of the file shows.
        const timespec longAgo[2] = {{978307200, 0}, {978307200, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, d.path("h").c_str(), longAgo, 0), 0);
        ASSERT_EQ(::mknod(d.path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
        const Outcome o = inChild(d, false, [&c] {
            limitFileSize(1 << 20);
            std::vector<std::unique_ptr<OutputFile>> files;
            std::vector<OutputFile*> outputs;
            for (const std::string& name : c.outputs) {
                files.push_back(std::make_unique<OutputFile>());
                if (!files.back()->open(name))
                    return "not opened: " + name;
                files.back()->write(name == "big" ? std::string(2 << 20, 'x') : "new " + name);
                outputs.push_back(files.back().get());
            }
            const OutputFile* failed = commitTogether(outputs);
            for (size_t i = 0; i < outputs.size(); ++i)
                if (failed == outputs[i])
                    return std::to_string(i) + "|" + failed->error();
            return std::string(failed ? "?" : "-1|");
        });
        EXPECT_EQ(o.text, std::to_string(c.failed) + "|" + c.error);
        const bool written = c.failed < 0;
        EXPECT_EQ(d.read("r"), written ? "new r" : "old r");
        EXPECT_EQ(d.read("h2"), written ? "new h" : "old h");
        if (!written) {
            EXPECT_EQ(d.status("h").st_mtime, 978307200) << "the file copied into was touched";
        }
        EXPECT_EQ(d.read("big"), "(none)");
        EXPECT_EQ(d.hidden(), std::vector<std::string>());
    }
}

// An output that must not wait (a window's): a FIFO without a reader is an
// error at once; with a reader, more than a pipe holds reaches it, the
// writes waiting for the reader as usual.
TEST(OutputFile, AFifoIsNotWaitedForWhenTheOutputMustNotWait)
{
    Folder d;
    ASSERT_EQ(::mkfifo(d.path("fifo").c_str(), 0644), 0);
    const Outcome o = inChild(d, false, [&d] {
        OutputFile out;
        std::string text = out.open("fifo", noWait()) ? "opened" : out.error();
        FifoReader reader(d.path("fifo"));
        ::usleep(200000);
        const std::string big(200000, 'x');
        if (out.open("fifo", noWait())) {
            out.write(big);
            text += out.commit() ? "|committed" : "|" + out.error();
        }
        return text + (reader.text() == big ? "|read" : "|not read");
    });
    EXPECT_EQ(o.signal, 0) << "the open waited for a reader";
    EXPECT_EQ(o.text, "No such device or address|committed|read");
    EXPECT_TRUE(S_ISFIFO(d.status("fifo").st_mode));
}

// A signal that ends the process while outputs are open removes their
// temporaries; the earlier files stay as they were. Every signal whose
// default action ends the process.
TEST(OutputFile, SignalRemovesTheTemporaries)
{
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGUSR1,
                    SIGUSR2}) {
        Folder d;
        d.write("f", "old");
        const Outcome o = inChild(d, false, [sig] {
            OutputFile first, second;
            first.open("f");
            first.write(fresh);
            second.open("g");
            second.write(fresh);
            std::fflush(first.stream());
            ::raise(sig);
            return std::string("still running");
        });
        EXPECT_EQ(o.signal, sig) << strsignal(sig);
        EXPECT_EQ(d.read("f"), "old") << strsignal(sig);
        EXPECT_EQ(d.read("g"), "(none)") << strsignal(sig);
        EXPECT_EQ(d.hidden(), std::vector<std::string>()) << strsignal(sig);
    }
}

// In a program with threads of its own (a toolkit's), the kernel may hand
// a signal sent to the process to any of them: one that comes while a file
// is copied into in place still waits until the copy is over. Here another
// thread sends it the moment the copy has begun.
TEST(OutputFile, ASignalToAThreadedProgramWaitsUntilTheFileIsPlaced)
{
    Folder d;
    const std::string before(32 << 20, 'o'), after(32 << 20, 'x');
    d.write("f", before);
    ASSERT_EQ(::link(d.path("f").c_str(), d.path("g").c_str()), 0);
    const Outcome o = inChild(d, false, [&after] {
        takeEndingSignalsInOneThread();
        OutputFile out;
        if (!out.open("f") || !out.write(after))
            return "not opened: " + out.error();
        std::thread([] {
            const int fd = ::open("g", O_RDONLY | O_CLOEXEC);
            char first = 'o';
            while (::pread(fd, &first, 1, 0) == 1 && first == 'o') {
            }
            ::kill(::getpid(), SIGUSR1);
        }).detach();
        if (!out.commit())
            return "not committed: " + out.error();
        // The signal ends the process now; nothing else would.
        for (;;)
            ::pause();
    });
    EXPECT_EQ(o.signal, SIGUSR1) << o.text;
    EXPECT_TRUE(d.read("g") == after) << "the file is not whole";
    EXPECT_EQ(d.hidden(), std::vector<std::string>());
}

// A program that ignores a signal keeps ignoring it.
TEST(OutputFile, IgnoredSignalStaysIgnored)
{
    Folder d;
    const Outcome o = inChild(d, false, [] {
        std::signal(SIGHUP, SIG_IGN);
        OutputFile out;
        out.open("f");
        out.write(fresh);
        ::raise(SIGHUP);
        return std::string(out.commit() ? "committed" : "not committed");
    });
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.text, "committed");
    EXPECT_EQ(d.read("f"), fresh);
}

TEST(OutputFile, WriteWholeFile)
{
    Folder d;
    d.write("f", "old", 0600);
    fs::create_directories(d.path("sub"));
    std::string error = "stale";
    EXPECT_TRUE(writeWholeFile(d.path("f"), fresh, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(d.read("f"), fresh);
    EXPECT_EQ(d.status("f").st_mode & 07777, 0600u);
    EXPECT_FALSE(writeWholeFile(d.path("sub"), fresh, error));
    EXPECT_EQ(error, "Is a directory");
    // A device is written as it is, with nothing to sync.
    if (root()) {
        ASSERT_EQ(::mknod(d.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        EXPECT_TRUE(writeWholeFile(d.path("null"), fresh, error)) << error;
    }
    EXPECT_EQ(d.hidden(), std::vector<std::string>());
}

struct SameCase {
    const char* a;
    const char* b;  // names in the folder ({d} is its path)
    bool same;
};

TEST(OutputFile, SameOutputFile)
{
    Folder d;
    fs::create_directories(d.path("sub"));
    d.write("one", "x");
    d.write("two", "x");
    ASSERT_EQ(::link(d.path("one").c_str(), d.path("hard").c_str()), 0);
    ASSERT_EQ(::symlink("one", d.path("soft").c_str()), 0);
    ASSERT_EQ(::symlink("sub/later", d.path("dangling").c_str()), 0);
    const SameCase cases[] = {
        {"{d}/new", "{d}/new", true},          // one name, no file yet
        {"{d}/new", "{d}/./new", true},        // two spellings of a file not made yet
        {"{d}/sub/../new", "{d}/new", true},
        {"{d}/new", "{d}/New", false},
        {"{d}/new", "{d}/other", false},
        {"{d}/one", "{d}/two", false},         // equal content is not the same file
        {"{d}/one", "{d}/hard", true},
        {"{d}/soft", "{d}/one", true},
        {"{d}/dangling", "{d}/sub/later", true},  // the file the link would create
        {"{d}/one", "{d}/new", false},
    };
    auto expand = [&d](std::string s) {
        s.replace(s.find("{d}"), 3, d.dir());
        return s;
    };
    for (const SameCase& c : cases) {
        EXPECT_EQ(sameOutputFile(expand(c.a), expand(c.b)), c.same) << c.a << " " << c.b;
        EXPECT_EQ(sameOutputFile(expand(c.b), expand(c.a)), c.same) << c.b << " " << c.a;
    }
}

} // namespace
