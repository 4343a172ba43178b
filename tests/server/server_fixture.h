// A connected client on the fake host: packets in, exact bytes out.
#pragma once

#include "fake_board.h"
#include "fake_host.h"
#include "vp_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeBoardsStart();
        gdbServerAttach(&host);
        gdbSetLoggingLevel(gdbLogVerbose);
        gdbServerDropConnection(nullptr); // start-up: the target halted, nothing owed
        vpSelectPlatformByName("Holm");
        connect();
        // The client's first input sets the handler up and resets the target.
        ASSERT_EQ(send("?"), ack("T05"));
        newLog();
    }

    void TearDown() override
    {
        if (host.connection)
            gdbServerDropConnection(host.connection);
        gdbServerAttach(nullptr);
        fakeBoardsStop();
    }

    void connect()
    {
        conn = std::make_unique<StringTransport>();
        host.connection = conn.get();
        gdbServerClientAccepted();
    }

    // Sends raw bytes as one input event; returns what the server wrote.
    std::string sendRaw(const std::string& bytes)
    {
        conn->in += bytes;
        gdbServerInput(conn.get());
        return conn->take();
    }
    std::string send(const std::string& data) { return sendRaw(frame(data)); }
    std::string monitor(const std::string& word, const std::string& argument = "")
    {
        return send("qRcmd," + hexOf(word) + (argument.empty() ? "" : "," + argument));
    }
    // What a reply looks like on the wire after its packet's '+'.
    static std::string ack(const std::string& data) { return "+" + frame(data); }

    vPlatform* board() { return vpGetCurrentPlatformHandle(); }
    FakeCpu* cpu() { return fakeCpu(board()); }
    void poke(uint32_t address, const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> copy = bytes;
        ASSERT_TRUE(vpBlockWrite(board(), address, static_cast<uint32_t>(copy.size()), copy.data()));
    }
    uint64_t pc()
    {
        uint64_t value = 0;
        vpReadPC(&value);
        return value;
    }
    // Log text appended since the last call.
    std::string newLog()
    {
        std::string s = host.log.substr(logSeen);
        logSeen = host.log.size();
        return s;
    }

    FakeHost host;
    std::unique_ptr<StringTransport> conn;
    size_t logSeen = 0;
};
