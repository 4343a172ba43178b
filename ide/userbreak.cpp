/*
 * Keeps the breakpoints in a doubly linked list owned through one global head pointer, userbreak.
 * Insertion and removal both start with GetUserBreak's linear search by address, which is how an
 * address stays unique. Nodes are allocated on insertion and freed on removal or by InitBreak, so
 * a pointer from GetUserBreak must not be kept across those calls.
 */
#include "userbreak.h"

#include "gdbtarget.h"
#include "vedavov.h"

#include <cstring>

UserBreakNode* userbreak = nullptr;

void InitBreak()
{
    UserBreakNode* node = userbreak;
    while (node) {
        // Read before the delete, since the link goes with the node.
        UserBreakNode* next = node->next;
        delete node;
        node = next;
    }
    userbreak = nullptr;
}

UserBreakNode* GetUserBreak(uint64_t address)
{
    for (UserBreakNode* node = userbreak; node; node = node->next)
        if (node->address == address)
            return node;
    return nullptr;
}

void InsertUserBreak(uint64_t address)
{
    if (GetUserBreak(address))
        return;
    auto* added = new UserBreakNode{nullptr, nullptr, address, 1};
    if (!userbreak) {
        userbreak = added;
        return;
    }
    UserBreakNode* last = userbreak;
    while (last->next)
        last = last->next;
    last->next = added;
    added->prev = last;
}

void RemoveUserBreak(uint64_t address)
{
    UserBreakNode* node = GetUserBreak(address);
    if (!node)
        return;
    // A null prev marks the head: removing it moves userbreak to the second node, or to null when
    // it was the only one.
    if (node->prev)
        node->prev->next = node->next;
    else
        userbreak = node->next;
    if (node->next)
        node->next->prev = node->prev;
    delete node;
}

int ActivateBreak()
{
    int failed = 0;
    for (UserBreakNode* node = userbreak; node; node = node->next)
        if (node->enabled && !TargetSetBP(node->address))
            ++failed;
    return failed;
}

int CountUserBreaks()
{
    int n = 0;
    for (UserBreakNode* node = userbreak; node; node = node->next)
        ++n;
    return n;
}

bool parseBreakAddress(const char* text, uint64_t* address)
{
    char buffer[32];
    std::strncpy(buffer, text, sizeof buffer - 1);
    // strncpy writes no terminator when the text has 31 or more characters.
    buffer[sizeof buffer - 1] = '\0';
    // A blank or a control character ends the number as the end of the text does.
    for (char* p = buffer; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20)
            *p = ' ';
    // Only checks that something follows the sign and prefix, so "0x" alone fails; the conversion
    // gets the whole buffer.
    const char* digits = buffer;
    if (*digits == '-')
        ++digits;
    if (digits[0] == '$')
        ++digits;
    else if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits += 2;
    if (*digits == '\0' || *digits == ' ' || *digits == ':')
        return false; // no digits at all
    // Signed, then widened through uint32_t: -1 becomes 0xFFFFFFFF with the upper half of the
    // address clear.
    int32_t value = 0;
    if (base_to_number(buffer, &value, 16) != 0)
        return false;
    *address = static_cast<uint32_t>(value);
    return true;
}
