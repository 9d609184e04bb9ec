// Drives a simulator for tests: start it with options on the test assets, send command lines,
// read the answers as JSON.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "simulator.h"

namespace simtest {

class SimDriver {
public:
    // Starts the game; the asset folder defaults to the test assets. Throws std::runtime_error
    // with the simulator's reason when it does not start.
    explicit SimDriver(sim::Options options = {});

    // One command line; the answer parsed.
    nlohmann::json cmd(const std::string& line);
    sim::Simulator& sim() { return *sim_; }

private:
    std::unique_ptr<sim::Simulator> sim_;
};

// The options with these simulator flags applied (as on the command line), or a
// std::invalid_argument with the parser's message.
sim::Options options(const std::vector<std::string>& flags);

}  // namespace simtest
