// The last-resort end of a GUI program: when the close cannot run in time
// after a termination request, the temporaries of outputs still open go
// before the program ends. An application of its own holds an output open
// in its main loop while something keeps the close waiting.
#include "file_output.h"
#include "file_text.h"
#include "scratch_dir.h"
#include "termination.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The close never gets its turn (always busy); the last writes leave a
// mark, the close another exit status.
class HoldsAnOutput : public wxApp {
public:
    explicit HoldsAnOutput(std::string folder) : folder_(std::move(folder)) {}
    bool OnInit() override
    {
        closeOnTermination({[] { ::_exit(3); }, [] { return true; }, nullptr,
                            [this] { std::ofstream(folder_ + "/last writes") << "made"; }});
        if (!output_.open(folder_ + "/out.txt"))
            ::_exit(4);
        output_.write("never committed");
        return true;
    }

private:
    std::string folder_;
    OutputFile output_;
};

// The names in the folder.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(Termination, TheLastResortEndRemovesTheTemporariesOfOpenOutputs)
{
    const ScratchDir scratch("termination");
    const std::string folder = scratch.path();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        wxSetAssertHandler(nullptr);
        wxApp::SetInstance(new HoldsAnOutput(folder));
        int argc = 1;
        char name[] = "holds-an-output";
        char* argv[] = {name, nullptr};
        wxEntry(argc, argv);
        ::_exit(5);
    }
    struct Reaper {
        pid_t pid;
        ~Reaper()
        {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{child};
    // The output's temporary is there: the application is in its main loop.
    bool open = false;
    for (int i = 0; i < 300 && !open; ++i) {
        for (const std::string& name : namesIn(folder))
            open = open || (name.rfind(".out.txt-", 0) == 0 && name.size() > 4 &&
                            name.compare(name.size() - 4, 4, ".tmp") == 0);
        if (!open)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(open) << "no temporary: " << testing::PrintToString(namesIn(folder));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = -1;
    for (int i = 0; i < 500 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reaper.pid = -1;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the close ran, 4: no output";
    EXPECT_EQ(readFile(folder + "/last writes"), "made");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"last writes"});
}
