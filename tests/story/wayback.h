// The way back to the present kept in memory when slot 99 cannot be written: the line the
// terminal gets, and how often a printed text holds it.
#pragma once

#include <string>

inline const std::string kWayBackKeptLine =
    "SAVE\\DATA.99 could not be written: the way back is kept in memory until this game ends.\n";

inline int timesSaid(const std::string& printed, const std::string& line)
{
    int n = 0;
    for (size_t at = printed.find(line); at != std::string::npos;
         at = printed.find(line, at + line.size()))
        ++n;
    return n;
}
