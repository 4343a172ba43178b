// Names each case of a parameterised test after its description (the
// case's `name`): every character that is not a letter or a digit becomes
// '_', as test names must.
#pragma once

#include <cctype>
#include <string>

struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    }
};
