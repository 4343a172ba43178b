// Round trips of 'm' (16 bytes) and 'g' against the real simulator program
// (vantor, Holm board) and against QEMU's gdbstub (qemu-system-arm, halted),
// interleaved request by request so that both see the same machine load.
// Prints median and 99th percentile per server and request. Run it on a
// display (xvfb-run); loopback only.
//
//   gdb_compare [-n COUNT] [-s SYSCALL_COUNT] [-v VANTOR]
//
// -s also counts vantor's system calls over SYSCALL_COUNT 'm' requests with
// strace (-f, all threads) and prints them per request. -v times another
// vantor program (an earlier build, say) instead of this build's.
#include "rsp_client.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

uint16_t freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Starts a program with its output sent to a file; the environment as given.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& output)
{
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stopProcess(pid_t pid, int signal = SIGTERM)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Connects within ten seconds (the server may still be starting).
bool connectSoon(RspClient& client, uint16_t port)
{
    for (int i = 0; i < 100; ++i) {
        if (client.connectTo(port))
            return true;
        ::close(client.fd);
        client.fd = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

struct Series {
    const char* server;
    const char* packet;
    std::vector<double> micros;
};

double timed(RspClient& client, const std::string& packet, const char* expectPrefix)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = client.transact(packet);
    const auto end = std::chrono::steady_clock::now();
    if (reply.compare(0, std::strlen(expectPrefix), expectPrefix) != 0) {
        std::fprintf(stderr, "%s: unexpected reply '%s'\n", packet.c_str(), reply.c_str());
        return -1;
    }
    return std::chrono::duration<double, std::micro>(end - start).count();
}

void report(Series& s)
{
    std::sort(s.micros.begin(), s.micros.end());
    const size_t n = s.micros.size();
    std::printf("%-7s %-9s median %7.1f us   p99 %7.1f us   (%zu round trips)\n", s.server, s.packet,
                s.micros[n / 2], s.micros[std::min(n - 1, n * 99 / 100)], n);
}

} // namespace

int main(int argc, char** argv)
{
    int count = 20000, syscallCount = 0;
    std::string vantorProgram = std::string(VEXA_BINARY_DIR) + "/bin/vantor";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "-n") == 0)
            count = std::max(10, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "-s") == 0)
            syscallCount = std::max(0, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "-v") == 0)
            vantorProgram = argv[i + 1];
    }

    const fs::path work = fs::temp_directory_path() / ("gdb-compare-" + std::to_string(::getpid()));
    fs::create_directories(work / ".config" / "Vexa");
    const uint16_t vantorPort = freePort(), qemuPort = freePort();
    std::ofstream(work / ".config" / "Vexa" / "Vantor.config")
        << "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" << vantorPort << "\n";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("HOME=" + work.string());
    const pid_t vantor = spawn({vantorProgram}, env, (work / "vantor.out").string());
    const pid_t qemu = spawn({"qemu-system-arm", "-M", "mps2-an386", "-S", "-gdb",
                              "tcp:127.0.0.1:" + std::to_string(qemuPort), "-nographic", "-monitor", "none"},
                             env, (work / "qemu.out").string());
    int status = 1;
    RspClient v, q;
    if (vantor <= 0 || qemu <= 0 || !connectSoon(v, vantorPort) || !connectSoon(q, qemuPort)) {
        std::fprintf(stderr, "gdb_compare: vantor or qemu-system-arm did not come up (see %s)\n", work.c_str());
    } else {
        v.transact("qSupported");
        q.transact("qSupported");
        Series series[] = {{"vantor", "m1000,10", {}}, {"qemu", "m0,10", {}}, {"vantor", "g", {}}, {"qemu", "g", {}}};
        bool ok = true;
        for (int i = 0; ok && i < count + count / 10; ++i) { // the first tenth warms up
            // Each round asks both servers, the order alternating.
            double t[4];
            if (i % 2 == 0) {
                t[0] = timed(v, "m1000,10", "");
                t[1] = timed(q, "m0,10", "");
                t[2] = timed(v, "g", "");
                t[3] = timed(q, "g", "");
            } else {
                t[1] = timed(q, "m0,10", "");
                t[0] = timed(v, "m1000,10", "");
                t[3] = timed(q, "g", "");
                t[2] = timed(v, "g", "");
            }
            for (int k = 0; k < 4; ++k) {
                ok = ok && t[k] >= 0;
                if (i >= count / 10)
                    series[k].micros.push_back(t[k]);
            }
        }
        if (ok) {
            for (Series& s : series)
                report(s);
            status = 0;
        }

        if (ok && syscallCount > 0) {
            // strace attaches to every thread of vantor and counts while the
            // requests run (the idle program's own calls over that second
            // or so are included).
            const std::string summary = (work / "strace.txt").string();
            const pid_t tracer = spawn({"strace", "-f", "-c", "-o", summary, "-p", std::to_string(vantor)}, env,
                                       (work / "strace.out").string());
            std::this_thread::sleep_for(std::chrono::seconds(1));
            for (int i = 0; i < syscallCount; ++i)
                timed(v, "m1000,10", "");
            stopProcess(tracer, SIGINT);
            std::ifstream in(summary);
            std::string line;
            std::printf("\nvantor system calls over %d 'm' requests (strace -c -f):\n", syscallCount);
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                std::vector<std::string> words;
                for (std::string word; fields >> word;)
                    words.push_back(word);
                if (words.size() < 4 || !std::isdigit(static_cast<unsigned char>(words[0][0])))
                    continue;
                const std::string& name = words.back();
                const long calls = std::atol(words[3].c_str());
                std::printf("  %-16s %8ld  %.2f per request\n", name.c_str(), calls,
                            static_cast<double>(calls) / syscallCount);
            }
        }
    }
    stopProcess(vantor);
    stopProcess(qemu);
    fs::remove_all(work);
    return status;
}
