// The lines of a simulator's log in which a level looked up an instance name or a label its scene
// does not hold (a misspelled name in the level's code or art): any such line is a fault.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simtest {

inline bool unknownNameLine(const std::string& line) {
    const auto colon = line.find(": unknown ");
    return line.rfind("level ", 0) == 0 && colon != std::string::npos && colon > 6;
}

// From the answer to `log`.
inline std::vector<std::string> unknownNames(const nlohmann::json& log) {
    std::vector<std::string> found;
    if (!log.contains("lines")) return found;
    for (const auto& l : log["lines"])
        if (l.is_string() && unknownNameLine(l.get<std::string>())) found.push_back(l.get<std::string>());
    return found;
}

}  // namespace simtest
