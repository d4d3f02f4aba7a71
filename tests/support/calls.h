// The calls a test recorded (of the sound driver, of a script's engine, of a view), as lines.
#pragma once

#include <string>
#include <vector>

// Those of `calls` that start with `prefix`, in their order.
inline std::vector<std::string> startingWith(const std::vector<std::string>& calls,
                                             const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}
