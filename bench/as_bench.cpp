// Times the assemblers on generated sources of typical shape (brasm09 on
// MC6809 code, brasm32 on 68000 code): labels, short and long branches,
// every operand class, data directives, equates, comments and a conditional
// block. Reports lines per second of the whole run (both passes, all output
// files), best of several runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Builds one synthetic source per assembler in memory, writes it to a working directory and times
// the assembler on it as a child process. Each source is timed without and with -L, and the
// shortest time of the repeated runs gives the rate. The generators depend only on the line count,
// so equal counts give identical input. A child that fails ends the whole benchmark, so its time
// is never reported.
extern char** environ;

namespace {

std::string generateMc6809(int lines)
{
    // Each row takes at most one integer; printf ignores the surplus argument for rows without a
    // conversion. A doubled percent sign comes out as one.
    static const char* const body[] = {
        "        LDA     #$%02X",
        "        STA     PORT+%d",
        "        LDX     #TABLE+%d",
        "        LDB     %d,X",
        "        ADDD    ,Y++",
        "        CMPX    #$%04X",
        "        LEAY    %d,U",
        "        PSHS    A,B,X",
        "        PULS    A,B,X",
        "        TFR     X,D",
        "        ANDA    #%%1010",
        "        LDU     [%d,S]",
        "        STD     <$%02X     ; direct page",
        "        NOP",
        "        FCB     1,2,3,%d",
        "        FDB     $%04X,TABLE",
    };
    const int kinds = sizeof body / sizeof body[0];
    std::string s;
    s.reserve(static_cast<size_t>(lines) * 28);
    s += "* generated benchmark source\n";
    s += "PORT    EQU     $E000\n";
    s += "        ORG     $1000\n";
    s += "TABLE   RMB     64\n";
    // The four header lines count towards the total.
    int written = 4;
    int label = 0;
    char line[128];
    // The loop counts lines written, not iterations, because a conditional block adds three at
    // once; the result can therefore exceed the request by two lines.
    for (int i = 0; written < lines; ++i) {
        // Going back to $1000 keeps addresses within 16 bits: even at 4 bytes a line, 5000 lines
        // take only 20000 bytes.
        if (i % 5000 == 4999) {
            s += "        ORG     $1000\n";
            ++written;
            continue;
        }
        // Labels are numbered in order: i = 10 defines L1, i = 15 branches back to L1, and i = 17
        // refers ahead to L2.
        if (i % 10 == 0) {
            std::snprintf(line, sizeof line, "L%d      LDA     #%d\n", label, i & 0x7F);
            s += line;
            ++label;
        } else if (i % 10 == 5) {
            std::snprintf(line, sizeof line, "        BNE     L%d\n", label - 1);
            s += line;
        } else if (i % 10 == 7) {
            // Here label is the next unused number, which makes this a forward reference that the
            // first pass cannot yet resolve.
            std::snprintf(line, sizeof line, "        LBEQ    L%d\n", label);
            s += line;
        } else if (i % 50 == 3) {
            s += "* a comment line between instructions\n";
        } else if (i % 200 == 9) {
            // Two of the three lines are counted here, the third by the common increment below.
            s += "#if 0\n";
            ++written;
            s += "        SWI\n";
            ++written;
            s += "#endif\n";
        } else {
            // The mask keeps the number in 0..63, inside the 64 bytes of TABLE. For example, i = 2
            // gives LDX #TABLE+2.
            std::snprintf(line, sizeof line, body[i % kinds], i & 0x3F);
            s += line;
            s += '\n';
        }
        ++written;
    }
    return s;
}

// The same shape in 68000 code for brasm32.
std::string generateMc68000(int lines)
{
    // Every row emits an even number of bytes, which keeps the following instructions on the word
    // boundary the 68000 requires.
    static const char* const body[] = {
        "        move.l  #$%04X,d0",
        "        move.w  d0,(PORT+%d).l",
        "        lea     (TABLE+%d).l,a0",
        "        move.b  (%d,a0),d1",
        "        add.w   (a1)+,d2",
        "        cmpi.l  #$%04X,d3",
        "        lea     (%d,a2,d1.w),a3",
        "        movem.l d0-d3/a0-a2,-(a7)",
        "        movem.l (a7)+,d0-d3/a0-a2",
        "        exg     d0,a1",
        "        andi.w  #%%1010,d4",
        "        move.w  (%d,a6),d5",
        "        lsl.l   #2,d6     ; shift",
        "        nop",
        "        dc.w    1,2,3,%d",
        "        dc.l    $%04X,TABLE",
    };
    const int kinds = sizeof body / sizeof body[0];
    std::string s;
    s.reserve(static_cast<size_t>(lines) * 32);
    s += "* generated benchmark source\n";
    s += "PORT    equ     $E000\n";
    s += "        org     $1000\n";
    s += "TABLE   ds.b    64\n";
    int written = 4;
    int label = 0;
    char line[128];
    for (int i = 0; written < lines; ++i) {
        // The beq.w at i = 4997 refers to the label at i = 5000, across this reset. At about 4
        // bytes a line the distance stays within a signed 16-bit displacement.
        if (i % 5000 == 4999) {
            s += "        org     $1000\n";
            ++written;
            continue;
        }
        if (i % 10 == 0) {
            // moveq takes a signed 8-bit value, so the mask stops at 127.
            std::snprintf(line, sizeof line, "L%d      moveq   #%d,d7\n", label, i & 0x7F);
            s += line;
            ++label;
        } else if (i % 10 == 5) {
            std::snprintf(line, sizeof line, "        bne     L%d\n", label - 1);
            s += line;
        } else if (i % 10 == 7) {
            std::snprintf(line, sizeof line, "        beq.w   L%d\n", label);
            s += line;
        } else if (i % 50 == 3) {
            s += "* a comment line between instructions\n";
        } else if (i % 200 == 9) {
            s += "#if 0\n";
            ++written;
            s += "        trap    #0\n";
            ++written;
            s += "#endif\n";
        } else {
            std::snprintf(line, sizeof line, body[i % kinds], i & 0x3F);
            s += line;
            s += '\n';
        }
        ++written;
    }
    return s;
}

// Returns the wall time of one assembler run in seconds, process start and exit included.
double run(const std::string& assembler, const std::string& dir, const std::vector<std::string>& args)
{
    std::string program = std::string(VEXA_BINARY_DIR) + "/bin/" + assembler;
    // The pointers borrow from program and args, which must stay unchanged until the spawn; the
    // list must end with a null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discarding both outputs keeps terminal speed out of the measurement.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Only the child changes directory, so relative file names in args resolve in dir.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // Death by a signal counts as failure too, not just a non-zero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", assembler.c_str(), WEXITSTATUS(status));
        std::exit(1);
    }
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    int lines = 200000, repeats = 5;
    // Options are read as name and value pairs; unknown pairs and a last argument without a value
    // are ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "-n"))
            lines = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "-r"))
            repeats = std::atoi(argv[i + 1]);
    }
    std::string dir = std::string(VEXA_BINARY_DIR) + "/bench-as";
    std::error_code error;
    // A directory left by an earlier run is not an error.
    std::filesystem::create_directories(dir, error);
    if (error)
        return 1;
    const struct {
        const char* program;
        const char* source;
        std::string (*generate)(int);
    } assemblers[] = {{"brasm09", "bench.s09", generateMc6809}, {"brasm32", "bench.s68", generateMc68000}};
    for (const auto& a : assemblers) {
        std::string source = a.generate(lines);
        FILE* f = std::fopen((dir + "/" + a.source).c_str(), "wb");
        if (!f)
            return 1;
        std::fwrite(source.data(), 1, source.size(), f);
        // Closing flushes the buffered text before the child opens the file.
        std::fclose(f);

        const struct {
            const char* name;
            std::vector<std::string> args;
        } modes[] = {{"without listing", {a.source}}, {"with -L", {"-L", a.source}}};
        std::printf("%s, %d source lines, best of %d runs\n", a.program, lines, repeats);
        for (const auto& m : modes) {
            // A start value far above a real run lets the first time replace it. The minimum is
            // kept because other load on the machine can only lengthen a run.
            double best = 1e9;
            for (int r = 0; r < repeats; ++r) {
                double t = run(a.program, dir, m.args);
                if (t < best)
                    best = t;
            }
            // The rate uses the requested line count: 200000 lines in 0.5 s print as 400000
            // lines/s.
            std::printf("  %-16s %8.3f s  %10.0f lines/s\n", m.name, best, lines / best);
        }
    }
    return 0;
}
