// The serial terminal's rules without the window.
#include "terminal_model.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace terminal {

int keyByte(int code, bool ctrl)
{
    if (code < 0)
        return -1;
    // Masking with 0x1F folds both letter cases onto one control code: 'C' is 67 (0x43) and 'c' is
    // 99 (0x63), and both give 3. A code that is already 3 stays 3. Above 127 the mask is 0x0F, so
    // 300 (0x12C) gives 12.
    if (ctrl)
        return code <= 127 ? (code & 0x1F) : (code & 0x0F);
    if (code > 127)
        return -1;
    return code;
}

std::vector<ConsoleEdit> receivedEdits(const char* bytes, int count)
{
    std::vector<ConsoleEdit> edits;
    // Holds a run of printable bytes until a backspace or the end of the input, so a run becomes
    // one edit. "ab\bc" gives Append "ab", Backspace, Append "c"; the pending text must go out
    // before the Backspace, or the wrong character would be removed.
    std::string text;
    for (int i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == 0 || c == '\r')
            continue;
        if (c == '\b') {
            if (!text.empty())
                edits.push_back({ConsoleEdit::Append, text});
            text.clear();
            edits.push_back({ConsoleEdit::Backspace, std::string()});
            continue;
        }
        text += c;
    }
    if (!text.empty())
        edits.push_back({ConsoleEdit::Append, text});
    return edits;
}

namespace {

std::vector<std::string> entries(const std::string& dir)
{
    // A directory that cannot be opened gives an empty list, so a missing serial/by-id folder adds
    // no devices and is no error.
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
    }
    // readdir returns names in no particular order; sorting keeps the chooser's list steady
    // between calls.
    std::sort(names.begin(), names.end());
    return names;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// An on-board port whose driver found a UART: its type is not 0 (unknown).
bool uartPresent(const std::string& sysRoot, const std::string& name)
{
    // If the type file is missing or holds no number, the extraction fails and the port counts as
    // absent.
    std::ifstream type(sysRoot + "/" + name + "/type");
    int value = 0;
    return type >> value && value != 0;
}

} // namespace

std::vector<std::string> serialDevices(const std::string& except, const std::string& devRoot,
                                       const std::string& sysRoot)
{
    std::vector<std::string> devices;
    auto add = [&](const std::string& path) {
        if (path != except)
            devices.push_back(path);
    };
    for (const std::string& n : entries(devRoot + "/serial/by-id"))
        add(devRoot + "/serial/by-id/" + n);
    for (const std::string& n : entries(devRoot)) {
        if (startsWith(n, "ttyUSB") || startsWith(n, "ttyACM"))
            add(devRoot + "/" + n);
        else if (startsWith(n, "ttyS") && uartPresent(sysRoot, n))
            add(devRoot + "/" + n);
    }
    return devices;
}

bool downloadPieces(const std::string& path, std::vector<std::string>& pieces)
{
    pieces.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[downloadLineBuffer];
    // A line longer than the buffer comes out in several pieces: 600 characters and a line feed
    // give one piece of 511 and one of 90.
    while (std::fgets(buffer, sizeof buffer, f)) {
        std::string piece(buffer);
        // A CR LF line ends like an LF line, as a text-mode read gives it.
        if (piece.size() >= 2 && piece[piece.size() - 2] == '\r' && piece.back() == '\n')
            piece.erase(piece.size() - 2, 1);
        if (startsWith(piece, "SX"))
            break;
        pieces.push_back(piece);
    }
    std::fclose(f);
    return true;
}

DownloadResult download(SerialPort_x& port, bool connected, const std::string& path,
                        const std::function<void()>& echo, int pauseMilliseconds)
{
    if (!connected)
        return DownloadResult::NotConnected;
    std::vector<std::string> pieces;
    // The whole file is read before the first write, so a file that cannot be opened sends nothing
    // to the target.
    if (!downloadPieces(path, pieces))
        return DownloadResult::CannotOpen;
    for (char c : std::string("load\n"))
        if (port.Write(&c, 1) != 1)
            return DownloadResult::WriteFailed;
    // Blocks the calling thread; a pause of 0 skips the wait.
    if (pauseMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMilliseconds));
    for (const std::string& piece : pieces) {
        for (char c : piece)
            if (port.Write(&c, 1) != 1)
                return DownloadResult::WriteFailed;
        if (echo)
            echo();
    }
    return DownloadResult::Sent;
}

} // namespace terminal
