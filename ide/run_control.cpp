/*
 * Moves a board between stopped and running and keeps the views in step with it. A command checks
 * the run state, fills in the record's break settings, starts the target through host_ and arms a
 * timer; the ticks then look for the stop reply and bring the state back to stopped. Free runs are
 * watched by fastTick, while a slow run is made of single steps issued by slowTick. The shared
 * state is the record's run_state and selectedAddress, which serves both the temporary breakpoint
 * and the user's breakpoints.
 */
#include "run_control.h"

#include "menu_rules.h"
#include "userbreak.h"

void RunControl::setRunMode(vPlatform* record, int32_t mode)
{
    record->run_state = mode;
    host_.setWindowRunMode(mode);
}

void RunControl::waitForTarget(bool fast)
{
    // Done before arming, so that it precedes the messagePending(0) of the tick. A tick that wants
    // a further look arms the timer again itself.
    host_.messagePending(1);
    if (fast)
        host_.armFast();
    else
        host_.armSlow();
}

void RunControl::refreshAll(vPlatform* record)
{
    // The registers are read before the views are refreshed, an order that step and fastTick keep
    // too.
    host_.readRegisters(record);
    host_.refreshMemory();
    host_.refreshDisassembly();
    host_.refreshRegisters();
}

void RunControl::step()
{
    vPlatform* record = host_.selectedBoard();
    if (!record || record->run_state != runStopped)
        return;
    // Set ahead of the step, so that the command states and the disassembly are updated for a busy
    // target. The step finishes within this call: both branches return to runStopped and no timer
    // is armed.
    record->run_state = runStepping;
    host_.updateCommandStates();
    host_.refreshDisassembly();
    if (host_.step()) {
        host_.readRegisters(record);
        record->run_state = runStopped;
        host_.updateCommandStates();
        host_.refreshMemory();
        host_.refreshDisassembly();
        host_.refreshRegisters();
    } else {
        record->run_state = runStopped;
        host_.updateCommandStates();
    }
}

// Next and Go to: a temporary breakpoint at selectedAddress is the only one
// the simulator honours during the run.
void RunControl::runTo(int32_t mode)
{
    // The callers have already checked that there is a board and that it is stopped.
    vPlatform* record = host_.board();
    record->break_on_io = 0;
    record->catch_mode = 0;
    record->ignore_breaks = 1;
    host_.setBreakInfo(record);
    host_.miscCommand("honorbreak");
    if (!host_.setBreakpoint(selectedAddress)) {
        // Without its breakpoint the run would not stop by itself.
        host_.updateCommandStates();
        return;
    }
    // The mode changes only once the breakpoint is accepted, so a refused one leaves the board
    // stopped.
    setRunMode(record, mode);
    host_.refreshDisassembly();
    if (mode == runToAddress)
        host_.updateCommandStates();
    host_.go();
    waitForTarget(true);
}

void RunControl::next()
{
    vPlatform* record = host_.board();
    if (!record || record->run_state != runStopped)
        return;
    const auto pc = static_cast<uint32_t>(host_.cachedPC(record));
    const int length = host_.instructionLength(pc);
    if (length <= 0)
        return; // the instruction's end is unknown: a breakpoint at the PC would not stop it
    // The run ends behind the current instruction, so a subroutine call is run through as a whole:
    // a 3-byte instruction at 0x1000 gives 0x1003. This replaces the address selected before, and
    // atProgramBreak reads it again to remove the breakpoint.
    selectedAddress = pc + static_cast<uint32_t>(length);
    runTo(runStepOver);
}

void RunControl::gotoSelected()
{
    vPlatform* record = host_.board();
    if (!record || record->run_state != runStopped)
        return;
    runTo(runToAddress);
}

void RunControl::run()
{
    vPlatform* record = host_.board();
    if (!record || record->run_state != runStopped)
        return;
    setRunMode(record, runRunning);
    // The check boxes are read at the start of the run; setBreakInfo has to pass the settings on
    // before go.
    record->break_on_io = host_.breakOnIO() ? 1 : 0;
    record->catch_mode = host_.breakOnIRQ() ? 1 : 0;
    record->ignore_breaks = 0;
    host_.setBreakInfo(record);
    host_.refreshDisassembly();
    host_.updateCommandStates();
    host_.go();
    waitForTarget(true);
}

void RunControl::runIgnoringBreakpoints()
{
    vPlatform* record = host_.board();
    if (!record || record->run_state != runStopped)
        return;
    record->break_on_io = 0;
    record->catch_mode = 0;
    record->ignore_breaks = 1;
    setRunMode(record, runNoBreak);
    host_.setBreakInfo(record);
    host_.refreshDisassembly();
    host_.updateCommandStates();
    host_.go();
    waitForTarget(true);
}

void RunControl::runSlow()
{
    vPlatform* record = host_.board();
    if (!record || record->run_state != runStopped)
        return;
    // The first step is taken at once and the later ones by slowTick, so go is not called here.
    host_.step();
    refreshAll(record);
    // The global qualifier is needed because this method hides the constant of the same name.
    setRunMode(record, ::runSlow);
    record->break_on_io = host_.breakOnIO() ? 1 : 0;
    record->catch_mode = host_.breakOnIRQ() ? 1 : 0;
    record->goto_break = 0;
    record->ignore_breaks = 0;
    host_.setBreakInfo(record);
    host_.updateCommandStates();
    waitForTarget(false);
}

void RunControl::halt()
{
    vPlatform* record = host_.board();
    if (!record)
        return;
    // Between slow steps the target is at rest, so no interrupt is needed; the timer is already
    // armed.
    if (record->run_state == ::runSlow) {
        // The next slow tick finishes the stop.
        record->run_state = runStopped;
        return;
    }
    // The timers are stopped first, so that a tick armed for the run does not come in before the
    // new state is set.
    host_.stopTimers();
    host_.interrupt();
    record->run_state = runHaltRequested;
    waitForTarget(true);
}

void RunControl::slowTick()
{
    vPlatform* record = host_.board();
    if (!record)
        return;
    bool stopped = false;
    // The message is looked at only when one is pending. A stop reply takes precedence over the
    // state, whatever that is.
    if (host_.messagePending(0) && host_.message() == 'T') {
        record->run_state = runStopped;
        stopped = true;
    }
    if (!stopped) {
        switch (record->run_state) {
        case runHaltRequested:
            record->run_state = runStopped;
            if (!host_.reconnect())
                return;
            break;
        case ::runSlow:
            // One step per tick, then the timer is armed anew. The early return leaves the window
            // mode and command states alone while the slow run goes on.
            host_.step();
            refreshAll(record);
            waitForTarget(false);
            return;
        // Reached after a Halt during a slow run; the lines after the switch then finish the stop.
        case runStopped: break;
        default: waitForTarget(false); return;
        }
    }
    host_.setWindowRunMode(record->run_state);
    refreshAll(record);
    host_.updateCommandStates();
}

void RunControl::fastTick()
{
    vPlatform* record = host_.board();
    if (!record)
        return;
    if (host_.messagePending(0) && host_.message() == 'T') {
        // Comes first because it needs the run_state of the run that ended and then sets it to
        // stopped, which the refreshes and command states below rely on.
        atProgramBreak();
        host_.readRegisters(record);
        host_.refreshMemory();
        host_.refreshRegisters();
        host_.refreshDisassembly();
        host_.updateCommandStates();
        return;
    }
    switch (record->run_state) {
    case runHaltRequested:
        // A Halt that got no stop reply: the connection is renewed.
        setRunMode(record, runStopped);
        host_.updateCommandStates();
        host_.reconnect();
        return;
    case runRunning:
    case runNoBreak:
    case runToAddress:
    case runStepOver:
        // The target still runs: look again later, as long as it can answer.
        if (host_.connected()) {
            // Only the timer is armed again; waitForTarget would repeat messagePending(1) as well.
            host_.armFast();
            return;
        }
        break;
    default: break;
    }
    host_.updateCommandStates();
}

void RunControl::atProgramBreak()
{
    vPlatform* record = host_.board();
    if (record->run_state == runRunning) {
        record->goto_address = 0;
        record->goto_break = 0;
    } else if (record->run_state == runToAddress || record->run_state == runStepOver) {
        // The temporary breakpoint of runTo is taken back, so that it does not stop later runs.
        host_.removeBreakpoint(selectedAddress);
    }
    // A stop by an interrupt is told only by the board's own interrupt query;
    // a record without one stops as for any other break.
    if (record->catch_mode && record->isirq && record->isirq(record)) {
        // Break on IRQ works once: the stop it caused clears both the setting and the check box.
        record->catch_mode = 0;
        host_.clearBreakOnIRQ();
    }
    setRunMode(record, runStopped);
}

void RunControl::setBreakpoint()
{
    if (!host_.board())
        return;
    // Breakpoints may be edited in any run state. The list is changed before the host is told and
    // the disassembly redrawn, so both find the new entry.
    InsertUserBreak(selectedAddress);
    host_.userBreakpointsChanged();
    host_.refreshDisassembly();
}

void RunControl::removeBreakpoint()
{
    if (!host_.board())
        return;
    RemoveUserBreak(selectedAddress);
    host_.userBreakpointsChanged();
    host_.refreshDisassembly();
}
