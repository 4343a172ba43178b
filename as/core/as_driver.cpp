// The assembler driver: command line, the two passes, the summary and the
// exit status.
#include "as_core.h"
#include "program_start.h"

#include "vedavov.h"

#include <climits>
#include <cstring>
#include <unistd.h>
#include <vector>

int16_t O_list = 0, O_warn = 0, O_symtab = 0, O_symdebug = 0, O_cout = 0, O_oflag = 0;
std::string OutputTitle;
int16_t O_directive_style_pure = 1, O_directive_style_native = 0, O_symbol_case_sensitive = 1;
std::string AsmStartDirectory;
FILE* asMessages = stdout;
FILE* asErrors = stderr;

namespace {

const char* const copyright = "Copyright (C) the Vexa toolchain authors";

void Usage()
{
    const AsBackEnd& b = *backend;
    std::printf("%s - %s Absolute crossassembler, Version %s", b.programName, b.cpuText, b.version);
    std::printf("\n%s\n\n", copyright);
    std::printf("%s creates a S-record format file named 'file.s19'\n", b.programName);
    std::printf("from an assembly source file e.g. \"file%s\"\n", b.extension);
    std::printf("Usage: %s [ options ] file\n", b.programName);
    static const char* const lines[] = {
        "options: -L Create list file \"file.lst\"",
        "         -w Print warnings",
        "         -S Print symbol table",
        "         -g Generate source level debug information",
        "         -o [FILENAME] Rename output file",
        "         -d [DIRECTORY] Set directory for source (debugger info)",
        "         -D SYMBOL Enter 'SYMBOL' as defined in symbol table",
        "         -I [FILENAME] Include file",
        "         -S1 Force generation of S1-records",
        "         -S2 Force generation of S2-records",
        "         -S3 Force generation of S3-records",
        "compatibility options: -C option",
        "         dspoff - Turn recognition of 'pure' assembler directives OFF ",
        "         dsnon - Turn recognition of 'native' assembler directives ON",
    };
    for (const char* l : lines)
        std::printf("%s\n", l);
    asExit(0);
}

// The directory of the running program; the path it was started under
// when the system cannot tell.
std::string programDirectory(const char* argv0)
{
    std::string path;
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n > 0)
        path.assign(buffer, static_cast<size_t>(n));
    else if (argv0)
        path = argv0;
    size_t sep = path.find_last_of("/\\");
    if (sep != std::string::npos)
        path.erase(sep);
    return path;
}

void defineFromCommandLine(const char* text)
{
    std::string name;
    for (const char* p = text; !isblanc(*p); ++p)
        name.push_back(*p);
    if (name.empty())
        return;
    Symbol* s = getsym(name.c_str());
    if (s) {
        s->flags |= SYM_MULTIPLE;
        return;
    }
    putsym(name.c_str(), 0, 1, SYM_DEFINED, -1);
}

// Notes on the command line, said once the run's outputs are known (one of
// them may be the standard output).
std::vector<std::string> commandLineNotes;

void note(const char* format, const char* a, const char* b)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b);
    commandLineNotes.emplace_back(text);
}

void compatibility(const char* word)
{
    if (std::strcmp(word, "nopure") == 0)
        O_directive_style_pure = 0;
    else if (std::strcmp(word, "nonative") == 0)
        O_directive_style_native = 0;
    else if (std::strcmp(word, "nocase") == 0)
        O_symbol_case_sensitive = 0;
    else
        note("%s: Unknown compatibility option -C '%s' is ignored.\n", backend->programName, word);
}

// A message for both streams, once where the messages go to the standard
// error anyway.
void toBoth(const char* text)
{
    std::fputs(text, asMessages);
    std::fflush(asMessages);
    if (asMessages != asErrors)
        std::fputs(text, asErrors);
}

// A command line that cannot be carried out ends the run at once, the
// message on both streams.
[[noreturn]] void refuseOption(const std::string& message)
{
    for (const std::string& text : commandLineNotes)
        std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(message.c_str(), stdout);
    std::fputs(message.c_str(), stderr);
    asExit(1);
}

[[noreturn]] void missingValue(const char* option)
{
    refuseOption(std::string(backend->programName) + ": Option '" + option + "' needs a value\n");
}

// An output's name from an option's value: the whole value, blanks and all,
// or the text between its double quotes. Text after the closing quote would
// be dropped without a word: the run is refused instead, before any output
// is opened.
std::string outputName(const char* option, const char* text)
{
    if (*text != '"')
        return text;
    std::vector<char> buffer(std::strlen(text) + 1);
    const char* rest = copyquotedopt(buffer.data(), buffer.size(), text);
    if (*rest)
        refuseOption(std::string(backend->programName) + ": Option '" + option + "': the text '" + rest +
                     "' after the quoted name is not taken, nothing written\n");
    return buffer.data();
}

// Messages of the run come from both standard streams; merged into one log
// (2>&1) a line must never be cut by a line of the other stream.
void lineBufferedOutput()
{
    static bool done = false;
    if (!done) {
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
        done = true;
    }
}

// What a run that ends early leaves: the listing and the C array as far as
// they were written, no S-record file.
void closeAfterExit()
{
    commitOutputs(false);
    if (symdebfile) {
        std::fclose(symdebfile);
        symdebfile = nullptr;
    }
    closesym();
}

void resetPass()
{
    Errors = 0;
    Warnings = 0;
    LC = 0;
    resetAddressCheck();
    resetOutputCount();
    listLC = 0;
    listline = 0;
    Line_no = 0;
    realline = 0;
    uncond_listing_on = 0;
    endflag = 0;
    assmode = backend->initialAssmode;
    if (backend->startPass)
        backend->startPass();
}

// asExit unwinds to asMain with the run's status.
struct RunEnded {
    int status;
};

int assemble(int argc, char** argv);

} // namespace

void asExit(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    throw RunEnded{status};
}

int asMain(int argc, char** argv, const AsBackEnd& target)
{
    startProgram();
    backend = &target;
    lineBufferedOutput();
    try {
        return assemble(argc, argv);
    } catch (const RunEnded& end) {
        closeAfterExit();
        return end.status;
    }
}

namespace {

int assemble(int argc, char** argv)
{
    AsmStartDirectory = programDirectory(argc > 0 ? argv[0] : nullptr);
    asMessages = stdout;
    asErrors = stderr;
    commandLineNotes.clear();

    O_list = O_warn = O_symtab = O_symdebug = O_cout = O_oflag = 0;
    OutputTitle.clear();
    record_type = 2;
    O_directive_style_pure = 1;
    O_directive_style_native = 0;
    O_symbol_case_sensitive = 1;
    init_as_include_stack();
    init_as_symbol_table();
    init_as_conditional_handling();
    init_as_directives();
    init_as_debug();

    if (argc < 2)
        Usage();

    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const char* a = argv[i];
        auto value = [&](const char* option) -> const char* {
            if (i + 1 >= argc)
                missingValue(option);
            return argv[++i];
        };
        if (std::strcmp(a, "-L") == 0) {
            O_list = 1;
        } else if (std::strcmp(a, "-S") == 0) {
            O_symtab = 1;
        } else if (std::strcmp(a, "-d") == 0) {
            value(a);
        } else if (std::strcmp(a, "-o") == 0) {
            OutputTitle = outputName(a, value(a));
            O_oflag = 1;
        } else if (std::strcmp(a, "-A") == 0) {
            O_cout = 1;
        } else if (std::strcmp(a, "-D") == 0) {
            defineFromCommandLine(value(a));
        } else if (std::strcmp(a, "-I") == 0) {
            push_include(value(a));
        } else if (std::strncmp(a, "-g", 2) == 0) {
            O_symdebug = 1;
        } else if (std::strncmp(a, "-w", 2) == 0) {
            O_warn = 1;
        } else if (std::strncmp(a, "-S1", 3) == 0) {
            record_type = 1;
        } else if (std::strncmp(a, "-S2", 3) == 0) {
            record_type = 2;
        } else if (std::strncmp(a, "-S3", 3) == 0) {
            record_type = 3;
        } else if (std::strncmp(a, "-C", 2) == 0) {
            compatibility(a[2] ? a + 2 : value(a));
        } else if (std::strncmp(a, "-D", 2) == 0) {
            defineFromCommandLine(a + 2);
        } else if (std::strncmp(a, "-I", 2) == 0) {
            push_include(a + 2);
        } else if (std::strncmp(a, "-o\"", 3) == 0) {
            OutputTitle = outputName("-o", a + 2);
            O_oflag = 1;
        } else if (std::strncmp(a, "-d\"", 3) == 0) {
            // accepted, no effect
        } else {
            note("%s: Unknown option '%s' is ignored.\n", backend->programName, a + 1);
        }
    }
    if (i < argc)
        chooseMessageStream(argv[i]);
    for (const std::string& text : commandLineNotes)
        std::fputs(text.c_str(), asMessages);
    if (i >= argc) {
        if (O_oflag) {
            // "-o prog.s09" alone: the name meant as the source was taken
            // as the output; assembling nothing must not look like success.
            std::printf("%s: No source file after the options\n", backend->programName);
            std::printf("Usage: %s [ options ] file\n", backend->programName);
            std::fflush(stdout);
            return 1;
        }
        std::fflush(stdout);
        return 0;
    }
    const char* source = argv[i];

    startSymbol = "start";
    LC = 0;
    resetAddressCheck();
    resetOutputCount();
    listLC = 0;
    listline = Line_no = realline = 0;
    uncond_listing_on = 0;
    Errors = Warnings = 0;
    Pass2 = 0;
    endflag = 0;
    phase_error = Phase_Error_Written = 0;
    assmode = backend->initialAssmode;
    if (backend->startPass)
        backend->startPass();

    if (!openfiles(source)) {
        std::fprintf(asMessages, "%s: Can't open '%s'\n", backend->programName, source);
        std::fflush(asMessages);
        closeAfterExit();
        return 1;
    }

    while (as_read_line())
        assaline();
    // Pass 1 has read every file the source names: a run that would write
    // over one of them is refused before pass 2 reports anything.
    if (refuseClashingOutputs())
        asExit(1);

    Pass2 = 1;
    prep_undefine();
    // Pass 2 starts outside any conditional block, as pass 1 did: a block
    // left open at the end of the source must not skip its first lines.
    init_as_conditional_handling();
    outrecinit(1, 0);
    if (O_list) {
        as_write_listheader();
        listing_on = 1;
    }
    rewind_sources();
    resetPass();
    push_source(source);

    while (as_read_line()) {
        assaline();
        as_write_listline();
    }
    checkConditionalsClosed();

    if (O_symtab)
        symwrite();
    if (O_symdebug)
        symdebugwrite(symdebfile);
    CloseDown();

    std::fflush(stdout);
    std::fflush(stderr);
    if (Errors == 0 && O_warn && Warnings == 0) {
        toBoth("No errors.\n");
        return 0;
    }
    std::fputs("-- ", asMessages);
    char text[64];
    if (Errors) {
        std::snprintf(text, sizeof text, "%d error(s).\n", Errors);
        toBoth(text);
    } else {
        toBoth("No errors.\n");
    }
    if (O_warn && Warnings) {
        std::snprintf(text, sizeof text, "%d warning(s).\n", Warnings);
        toBoth(text);
    }
    std::fflush(asMessages);
    // A process status keeps 8 bits: 256 errors must not read as success.
    return Errors > 255 ? 255 : Errors;
}

} // namespace
