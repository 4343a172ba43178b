/*
 * Runs the selected board in slices on the host's simulator timer, so the event loop gets its turn
 * between them. vpTargetGo only arms the timer; pollSimulator then executes up to 10000
 * instructions and either rearms it or stops the run. gdbTargetStatus carries the outcome to
 * gdbPollTarget, while runState remembers that a stop reply is owed, so a halt is answered once.
 * Steps execute directly, without the timer.
 */
#include "gdb_runcontrol.h"
#include "gdb_command.h"
#include "gdb_log.h"
#include "gdb_registers.h"
#include "gdb_server.h"

#include "vp_breakpoints.h"
#include "vp_host.h"
#include "vplatform.h"

int32_t gdbTargetStatus = gdbTargetNotRunning;
int32_t runState = gdbRunNone;

namespace {

int executing = 0;

// The destructor lowers the count on every way out of the block, such as the early return of
// vpTargetStep when an instruction fails.
struct ExecutionScope {
    ExecutionScope() { ++executing; }
    ~ExecutionScope() { --executing; }
};

uint32_t currentPC()
{
    uint64_t pc = 0;
    vpReadPC(&pc);
    return static_cast<uint32_t>(pc);
}

// Ends a run: no further slice, the board halted.
void stopRun(vPlatform* record, int32_t status)
{
    gdbHost().stopSimulatorTimer();
    record->run_state = 0;
    gdbTargetStatus = status;
}

} // namespace

bool gdbExecuting() { return executing > 0; }

void AddCycleCount(uint64_t cycles) { gdbHost().addCycleCount(cycles); }

void vpTargetGo()
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record)
        return;
    reportGdbPrintf("Target Go @PC=%X\n", currentPC());
    record->run_state = 4;
    gdbTargetStatus = gdbTargetRunning;
    gdbHost().startSimulatorTimer(gdbRunStartDelay);
}

// Leaves runState alone, so gdbPollTarget still sends the reply owed for the run that ends here.
// When called from within an instruction, it ends the slice at the status check before the next
// one.
void vpTargetHalt()
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record)
        return;
    reportGdbPrintf("Target Halt\n");
    gdbHost().stopSimulatorTimer();
    gdbTargetStatus = gdbTargetHalted;
    record->run_state = 0;
}

void vpTargetStep()
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record)
        return;
    record->run_state = 4;
    gdbTargetStatus = gdbTargetHalted;
    reportGdbPrintf("Step @PC=%X\n", currentPC());
    {
        ExecutionScope scope;
        if (record->preinstruction)
            record->preinstruction(record);
        if (!record->Instruction || !record->Instruction(record))
            return;
        if (record->postinstruction)
            record->postinstruction(record);
    }
    AddCycleCount(record->cycles);
}

void vpTargetReset(int32_t /*unused*/)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record)
        return;
    vpTargetHalt();
    if (record->reset)
        record->reset(record);
    // Written again after the callback, so the board ends halted whatever reset did to these
    // fields.
    record->run_state = 0;
    gdbTargetStatus = gdbTargetHalted;
}

void vpTargetRestart()
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record)
        return;
    vpTargetHalt();
    if (record->restart)
        record->restart(record);
    record->run_state = 0;
    gdbTargetStatus = gdbTargetHalted;
}

void continueTarget()
{
    if (!vpGetCurrentPlatformHandle())
        return;
    if (atMemoryBreakpoint())
        vpTargetStep(); // leave the breakpoint, which the run would stop at at once
    // Must follow the step, which sets the status to halted.
    vpTargetGo();
}

void pollSimulator()
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record || !record->Instruction)
        return;
    {
        ExecutionScope scope;
        // Neither the goto address nor the breakpoint table changes while a
        // slice runs (packets wait for it), so with both empty the slice
        // leaves their checks out: one test per instruction instead of two.
        const bool watchStops = record->goto_address != 0 || vpBreakpointsUsed != 0;
        const int32_t* gate = vpDeviceGate(record);
        for (int count = 0;;) {
            if (gdbTargetStatus == gdbTargetHalted) {
                gdbHost().stopSimulatorTimer();
                record->run_state = 0;
                break;
            }
            if (watchStops && record->goto_address) {
                uint64_t pc = 0;
                vpReadPC(&pc);
                // Stops before the instruction at this address runs. A goto_address of 0 means
                // none, and ignore_breaks has no say here.
                if (record->goto_address == pc) {
                    stopRun(record, gdbTargetHalted);
                    runState = gdbRunStopped;
                    reportGdbPrintf("Target hit gotobreak @PC=%X\n", static_cast<uint32_t>(pc));
                    break;
                }
            }
            if (watchStops && !record->ignore_breaks && atMemoryBreakpoint()) {
                stopRun(record, gdbTargetHalted);
                runState = gdbRunStopped;
                reportGdbPrintf("Target hit break @PC=%X\n", currentPC());
                break;
            }
            // Cleared before the callbacks and the instruction, so a hit seen below belongs to
            // this round.
            record->break_hit = 0;
            // Sampled once per instruction, so that preinstruction and postinstruction run as a
            // pair even if the instruction changes the gate.
            const bool moves = *gate != 0;
            if (moves && record->preinstruction)
                record->preinstruction(record);
            if (!record->Instruction(record)) {
                // The run is ended before the message appears, as a message box can keep
                // delivering events.
                stopRun(record, gdbTargetNotRunning);
                SimMessage("Premature: Unpredicted behaviour", "Vantor");
                break;
            }
            if (moves && record->postinstruction)
                record->postinstruction(record);
            record->cycle_sum += record->cycles;
            if (record->break_hit && !record->ignore_breaks) {
                stopRun(record, gdbTargetHalted);
                reportGdbPrintf("Target hit IO break @PC=%X\n", currentPC());
                break;
            }
            // If the last instruction of the slice asked for a halt, the timer is armed once more
            // and the next slice stops at its first check.
            if (++count == gdbSliceInstructions) {
                gdbHost().startSimulatorTimer(gdbSliceRearmDelay);
                break;
            }
        }
    }
}

int32_t gdbPollTarget()
{
    gdbFollowSelectedBoard();
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (gdbTargetStatus == gdbTargetHalted) {
        if (runState != gdbRunNone && record) {
            if (gdbInOut)
                gdbInOut->sendGdbString("T05");
            readRegs();
            const char* pc = getCachedPC();
            if (runState == gdbRunStepping)
                reportGdbPrintf(gdbLevelVerbose, "Target has halted (from stepping)  @%s\n", pc);
            else if (runState == gdbRunStopped)
                reportGdbPrintf(gdbLevelModerate, "Target has halted (due to user break)  @%s\n", pc);
            else
                reportGdbPrintf(gdbLevelModerate, "Target has halted (from running)  @%s\n", pc);
        }
        // Slices only add to cycle_sum; the sum is handed over here once halted and then zeroed,
        // so later polls do not count it twice.
        if (record && record->cycle_sum) {
            AddCycleCount(record->cycle_sum);
            record->cycle_sum = 0;
        }
        // Clearing it makes the reply single: after a client's run it goes from 2 to 0, and the
        // next poll, still halted, sends nothing.
        runState = gdbRunNone;
    } else if (gdbTargetStatus == gdbTargetRunning) {
        if (runState == gdbRunNone)
            runState = gdbRunRunning; // a run the monitor started: its halt is reported too
    }
    return gdbTargetStatus;
}

int32_t getGdbTargetStatus() { return gdbTargetStatus; }
