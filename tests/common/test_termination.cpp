// The last-resort end of a GUI program: when the close cannot run in time
// after a termination request, the temporaries of outputs still open go
// before the program ends. An application of its own holds an output open
// in its main loop while something keeps the close waiting.
#include "file_output.h"
#include "file_text.h"
#include "wait_until.h"
#include "scratch_dir.h"
#include "termination.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The close never gets its turn (always busy); the last writes leave a
// mark, the close another exit status.
class HoldsAnOutput : public wxApp {
public:
    explicit HoldsAnOutput(std::string folder) : folder_(std::move(folder)) {}
    bool OnInit() override
    {
        closeOnTermination({[] { ::_exit(3); }, [] { return true; }, nullptr,
                            [this] { std::ofstream(folder_ + "/last writes") << "made"; }, nullptr});
        if (!output_.open(folder_ + "/out.txt"))
            ::_exit(4);
        output_.write("never committed");
        return true;
    }

private:
    std::string folder_;
    OutputFile output_;
};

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
    ChildProcess reaper(child);
    // The output's temporary is there: the application is in its main loop.
    const bool open = waitUntil([&folder] {
        for (const std::string& name : namesIn(folder))
            if (name.rfind(".out.txt-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
                return true;
        return false;
    });
    ASSERT_TRUE(open) << "no temporary: " << testing::PrintToString(namesIn(folder));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    const int status = reaper.waitWithin(10);
    EXPECT_EQ(status, 0) << "3: the close ran, 4: no output, -1: still running";
    EXPECT_EQ(readFile(folder + "/last writes"), "made");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"last writes"});
}
