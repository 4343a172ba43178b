// The registers of a GDB target description as a client numbers them: a
// register without a regnum attribute takes the number after the previous one.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

struct DescribedRegister {
    std::string name;
    int regnum;
    std::map<std::string, std::string> attributes; // all but name and regnum
};

inline std::vector<DescribedRegister> describedRegisters(const std::string& document)
{
    std::vector<DescribedRegister> registers;
    const std::regex reg("<reg ([^>]*)/>");
    const std::regex attribute("([a-z]+)=\"([^\"]*)\"");
    int next = 0;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), reg); it != std::sregex_iterator(); ++it) {
        DescribedRegister r{"", next, {}};
        const std::string text = (*it)[1];
        for (auto a = std::sregex_iterator(text.begin(), text.end(), attribute); a != std::sregex_iterator(); ++a) {
            if ((*a)[1] == "name")
                r.name = (*a)[2];
            else if ((*a)[1] == "regnum")
                r.regnum = std::stoi((*a)[2]);
            else
                r.attributes[(*a)[1]] = (*a)[2];
        }
        next = r.regnum + 1;
        registers.push_back(r);
    }
    return registers;
}
