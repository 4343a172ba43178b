// The port text of both programs' settings dialogs and settings files.
#include "port_number.h"

#include <gtest/gtest.h>

#include <string>

TEST(PortNumber, TextsThatNameAPortAndTextsThatDoNot)
{
    struct Row {
        std::string text;
        uint16_t port; // 0: names no port
    };
    const Row rows[] = {
        {"4000", 4000},
        {"1", 1},
        {"65535", 65535},
        {"01234", 1234}, // leading zeros are still a decimal number
        // Blanks around the number, as pasted or hand-edited, do not count.
        {" 77", 77},
        {"77 ", 77},
        {"\t1234\r\n", 1234},
        // Nothing, or no port.
        {"", 0},
        {"   ", 0},
        {"0", 0},
        {"00000", 0},
        // Beyond the last port: never its low 16 bits.
        {"65536", 0},
        {"65537", 0},
        {"70000", 0},
        {"99999999999999999999", 0},
        {"18446744073709551617", 0},
        {std::string(200, '9'), 0},
        // Not a whole decimal number.
        {"-1", 0},
        {"+5", 0},
        {"0x10", 0},
        {"1x", 0},
        {"12ab", 0},
        {"abc", 0},
        {"12 34", 0},
        {"1.5", 0},
        {"1e3", 0},
        {std::string("12\0" "34", 5), 0},
        {"\xd9\xa1\xd9\xa2", 0}, // digits of another script
        {"\xc2\xa0" "80", 0},    // a no-break space is no blank here
    };
    for (const Row& row : rows)
        EXPECT_EQ(portFromText(row.text), row.port) << '"' << row.text << '"';
}
