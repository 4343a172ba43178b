// What the IDE's serial terminal does, without the window: which byte a key
// sends, how received bytes become console text, which devices the port
// chooser offers, and the download of an S-record file to a lab computer's
// monitor.
#pragma once

#include "serial_port.h"

#include <functional>
#include <string>
#include <vector>

namespace terminal {

// Settings of the terminal's connection.
constexpr int baudRate = 115200;
constexpr const char* protocol = "8N1";
constexpr int pollMilliseconds = 100;
constexpr int receiveChunk = 127;
constexpr int downloadPauseMilliseconds = 200;
constexpr int downloadLineBuffer = 512;

// The byte a typed key sends, or -1 when it sends nothing. With Ctrl a
// character key sends its control code (Ctrl+C 0x03); keys above 127 send
// nothing unless Ctrl is held, which sends their low four bits.
int keyByte(int code, bool ctrl);

// One step of showing received bytes: text to append at the end of the
// console (Latin-1 bytes, one byte one character), or one character to
// remove before the insertion point.
struct ConsoleEdit {
    enum Kind { Append, Backspace } kind;
    std::string text;
};

// NUL and carriage return are dropped; a backspace removes the character
// before the insertion point after what came before it is shown.
std::vector<ConsoleEdit> receivedEdits(const char* bytes, int count);

// The serial devices of the system, without opening any of them (opening
// toggles the modem lines, which resets some boards): USB and ACM adapters,
// the stable names under /dev/serial/by-id, and the on-board ports that have
// a UART behind them. The device named by except (the one the console holds)
// is left out.
std::vector<std::string> serialDevices(const std::string& except = std::string(),
                                       const std::string& devRoot = "/dev",
                                       const std::string& sysRoot = "/sys/class/tty");

// The pieces a download sends after "load": the file's lines as a 512-byte
// line buffer reads them (at most 511 characters, line feed kept, a carriage
// return before it removed), up to the first piece that begins with "SX" (the
// debug records after the end record). False when the file cannot be opened.
bool downloadPieces(const std::string& path, std::vector<std::string>& pieces);

enum class DownloadResult { Sent, NotConnected, CannotOpen, WriteFailed };

// Sends "load" and a line feed, waits, then every piece byte by byte, calling
// echo after each piece so that the console shows what the target answered.
// A failed write ends the download.
DownloadResult download(SerialPort_x& port, bool connected, const std::string& path,
                        const std::function<void()>& echo, int pauseMilliseconds = downloadPauseMilliseconds);

} // namespace terminal
