// A Turkish locale for tests of letter case. There the capital of "i" is a
// dotted "İ" and the small "I" a dotless "ı", so the C library's case-blind
// comparisons no longer pair "I" with "i": a program that takes its locale
// from the environment and folds keywords that way misreads ADDMI, LIST or
// CAIRN.
//
// The locale is compiled from the system's locale sources (package
// "locales") into a scratch folder that goes when the test program ends;
// LOCPATH names that folder, so nothing on the machine changes. Every test
// first checks that the locale really folds the Turkish way, so that none
// can pass without it.
#pragma once

#include "file_text.h"
#include "run_tool.h"
#include "scratch_dir.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <strings.h>
#include <vector>

namespace turkish {

inline const char* const localeName = "tr_TR.UTF-8";

// The compiled locale, made on first use.
class CompiledLocale {
public:
    static const CompiledLocale& get()
    {
        static const CompiledLocale compiled;
        return compiled;
    }
    std::string folder;  // for LOCPATH; empty when compiling failed
    std::string failure; // why it failed

private:
    const ScratchDir scratchDir{"vexa-locale"};
    const std::string& scratch = scratchDir.path();

    CompiledLocale()
    {
        const std::string out = scratch + "/localedef.out", err = scratch + "/localedef.err";
        // Exit status 1 means warnings only; the switch below is the real test.
        const int status =
            runTool({"localedef", "-i", "tr_TR", "-f", "UTF-8", scratch + "/" + localeName}, out, err);
        if (status != 0 && status != 1) {
            failure = "localedef -i tr_TR -f UTF-8 failed (" + std::to_string(status) +
                      "; it is in libc-bin, the sources in the package locales): " + readFile(err);
            return;
        }
        folder = scratch;
    }
};

// The environment that puts a child process in the locale.
inline std::vector<std::string> environment()
{
    return {"LOCPATH=" + CompiledLocale::get().folder, std::string("LC_ALL=") + localeName, "LANG="};
}

// Puts this process in the locale while it lives, and back in its own after.
// problem() is empty when the switch took and the locale folds the Turkish
// way; otherwise it says what went wrong.
class InTurkishLocale {
public:
    InTurkishLocale()
    {
        const CompiledLocale& compiled = CompiledLocale::get();
        if (compiled.folder.empty()) {
            why = compiled.failure;
            return;
        }
        if (const char* old = std::setlocale(LC_ALL, nullptr))
            oldLocale = old;
        if (const char* old = std::getenv("LOCPATH"))
            oldLocpath = old, hadLocpath = true;
        ::setenv("LOCPATH", compiled.folder.c_str(), 1);
        const char* got = std::setlocale(LC_ALL, localeName);
        if (!got || std::strcmp(got, localeName) != 0) {
            why = std::string("setlocale(LC_ALL, \"") + localeName + "\") failed";
            return;
        }
        // What the fault needs: "I" lowers to the dotless i, "i" does not
        // fold to "I", and the C library's case-blind comparison tells them apart.
        if (std::towlower(L'I') != 0x131 || std::towupper(L'i') != 0x130 || std::tolower('I') == 'i' ||
            std::toupper('i') == 'I' || ::strcasecmp("I", "i") == 0)
            why = "the locale does not fold the Turkish way";
    }
    ~InTurkishLocale()
    {
        std::setlocale(LC_ALL, oldLocale.c_str());
        if (hadLocpath)
            ::setenv("LOCPATH", oldLocpath.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    InTurkishLocale(const InTurkishLocale&) = delete;
    InTurkishLocale& operator=(const InTurkishLocale&) = delete;

    const std::string& problem() const { return why; }

private:
    std::string why;
    std::string oldLocale = "C";
    std::string oldLocpath;
    bool hadLocpath = false;
};

// Empty when the locale can be used (for a child process): the same check,
// in this process and back.
inline std::string problem()
{
    InTurkishLocale check;
    return check.problem();
}

} // namespace turkish
