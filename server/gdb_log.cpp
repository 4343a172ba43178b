/*
 * Filters log messages and passes them to the host's log pane. The reportGdbPrintf overloads
 * format through report into the sink in gdbCallBackPtr, normally gdbReportError, which applies
 * the threshold again because it can also be called directly. A fatal message that passes only
 * sets dropPending; the code that polls it does the dropping.
 */
#include "gdb_log.h"
#include "gdb_server.h"

#include <cstdarg>
#include <cstdio>

GdbLogSink gdbCallBackPtr = nullptr;

namespace {

int32_t loggingLevel = gdbLogOff; // the settings file replaces it at start-up
bool dropPending = false;

void report(GdbMessageLevel level, const char* format, va_list args)
{
    if (!gdbCallBackPtr)
        return;
    // The simulator's own sink would drop it: spare the formatting, which
    // every memory and register request would otherwise pay.
    if (gdbCallBackPtr == gdbReportError && static_cast<int32_t>(level) < loggingLevel)
        return;
    char text[gdbLogLineSize];
    if (std::vsnprintf(text, sizeof text, format, args) < 0)
        return;
    gdbCallBackPtr(text, level, 0);
}

} // namespace

int32_t gdbReportError(const char* message, GdbMessageLevel level, int32_t status)
{
    // A non-zero status gets past the threshold: with loggingLevel 3, a level 1 message is dropped
    // at status 0 but shown at status 5.
    if (status == 0 && static_cast<int32_t>(level) < loggingLevel)
        return 0;
    GdbHost& host = gdbHost();
    host.appendLog(message ? message : "");
    if (level == gdbLevelFatal)
        dropPending = true;
    if (status != 0) {
        host.appendLog("\n");
        host.raiseWindow();
    }
    return status;
}

void gdbSetLoggingLevel(int32_t threshold) { loggingLevel = threshold; }
int32_t gdbGetLoggingLevel() { return loggingLevel; }

bool gdbDropPending() { return dropPending; }
void gdbSetDropPending(bool pending) { dropPending = pending; }

void reportGdbPrintf(const char* format, ...)
{
    // A va_list can't be handed on as "...", so both overloads pass it to report.
    va_list args;
    va_start(args, format);
    report(gdbLevelVerbose, format, args);
    va_end(args);
}

void reportGdbPrintf(GdbMessageLevel level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report(level, format, args);
    va_end(args);
}
