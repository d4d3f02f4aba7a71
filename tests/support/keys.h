// Steps of the headless key scripts that the program tests write.
#pragma once

#include <string>

// Typed text, a key at a time: a burst of keys would reach the program as one.
inline std::string typed(const std::string& text)
{
    std::string s;
    for (char c : text)
        s += std::string("key ") + c + "; wait 30; ";
    return s;
}
