// Conversations with the server on a real 16-bit-address board (Holm,
// Tarn): the simulator's boards installed, a fake host and transport, the
// board selected by the monitor's "type", and programs loaded as S-records
// through the monitor's "load".
#pragma once

#include "board_table.h"
#include "fake_host.h"
#include "scratch_dir.h"

#include "vp_host.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class BoardConversation : public ::testing::Test {
protected:
    explicit BoardConversation(const char* board) : board_(board) {}

    void SetUp() override
    {
        vpInstallSimulatorBoards();
        vpStartPlatform();
        gdbServerAttach(&host);
        gdbSetLoggingLevel(gdbLogVerbose);
        gdbServerDropConnection(nullptr);
        conn = std::make_unique<StringTransport>();
        host.connection = conn.get();
        gdbServerClientAccepted();
        ASSERT_EQ(send("qRcmd," + hexOf("type") + "," + board_), ack("OK"));
    }
    void TearDown() override
    {
        if (host.connection)
            gdbServerDropConnection(host.connection);
        gdbServerAttach(nullptr);
        vpStopPlatform();
    }

    std::string sendRaw(const std::string& bytes)
    {
        conn->in += bytes;
        gdbServerInput(conn.get());
        return conn->take();
    }
    std::string send(const std::string& data) { return sendRaw(frame(data)); }
    static std::string ack(const std::string& data) { return "+" + frame(data); }

    // Writes an S-record file of one data record and its end record, and
    // loads it with the monitor command, then restarts the board.
    void load(uint16_t address, const std::vector<uint8_t>& bytes)
    {
        auto record = [](char type, uint16_t addr, const std::vector<uint8_t>& data) {
            std::vector<uint8_t> body = {static_cast<uint8_t>(data.size() + 3), static_cast<uint8_t>(addr >> 8),
                                         static_cast<uint8_t>(addr)};
            body.insert(body.end(), data.begin(), data.end());
            unsigned sum = 0;
            std::string line = std::string("S") + type;
            char pair[3];
            for (uint8_t b : body) {
                sum += b;
                std::snprintf(pair, sizeof pair, "%02X", b);
                line += pair;
            }
            std::snprintf(pair, sizeof pair, "%02X", 0xFF - (sum & 0xFF));
            return line + pair + "\n";
        };
        // In a folder of its own: CTest runs the cases of one board side by
        // side, and they must not write over each other's file.
        const ScratchDir scratch("gdb-load");
        const std::string path = scratch.file(board_ + ".s19");
        {
            std::ofstream out(path);
            out << record('1', address, bytes) << record('9', address, {});
        }
        ASSERT_EQ(send("qRcmd," + hexOf("load") + "," + path), ack("O" + hexOf("Loaded file\n")) + frame("OK"));
        ASSERT_EQ(send("qRcmd," + hexOf("restart")), ack("O" + hexOf("User restart target\n")) + frame("OK"));
    }

    FakeHost host;
    std::unique_ptr<StringTransport> conn;

private:
    std::string board_;
};
