/*
 * Wraps a simulator so that tests hold either a started game or an exception, then exchange text
 * commands for parsed JSON.
 */
#include "support/sim_driver.h"

#include <stdexcept>

namespace simtest {

SimDriver::SimDriver(sim::Options options) {
    if (options.assetDir.empty()) options.assetDir = QUOBY_TEST_ASSETS;
    sim_ = std::make_unique<sim::Simulator>(std::move(options));
    std::string error;
    if (!sim_->start(error)) throw std::runtime_error("the simulator did not start: " + error);
}

// A refused command comes back as JSON with an "error" key; only a malformed reply throws, from
// parse.
nlohmann::json SimDriver::cmd(const std::string& line) { return nlohmann::json::parse(sim_->handle(line)); }

sim::Options options(const std::vector<std::string>& flags) {
    std::string error;
    auto parsed = sim::parseArgs(flags, error);
    if (!parsed) throw std::invalid_argument("bad simulator flags: " + error);
    return *parsed;
}

}  // namespace simtest
