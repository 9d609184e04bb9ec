// The headless game: the real game on recording backends, driven one command line at a time and
// answering each with one line of JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/recording.h"
#include "engine/runtime.h"
#include "game/game.h"

namespace eng {
class SoftwareRenderer;
}

namespace sim {

struct Options {
    uint64_t seed = 1;
    std::string system = "Linux";
    eng::Date date{2026, 12, 23};
    std::optional<eng::Date> utcDate;
    std::string lang = "en";
    int screenWidth = 1600, screenHeight = 960;
    int channels = 32;
    std::string assetDir;
    std::string documentClass;   // boots a plain clip of the art instead of the game (fixtures)
};

// Reads the command line. On a bad one returns nothing with the reason in `error`; `--help`
// returns nothing with an empty error and the usage in `usage`.
std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error);
std::string usage();

// What one command may take and one answer may be. A longer line is refused, read no further than
// its newline; an error quotes at most the first kMaxQuotedBytes of what came in.
inline constexpr size_t kMaxLineBytes = 1 << 20;
inline constexpr size_t kMaxWords = 16;
inline constexpr size_t kMaxQuotedBytes = 64;
inline constexpr size_t kMaxErrorBytes = 256;   // an error's text, before JSON escapes it
inline constexpr size_t kMaxAnswerBytes = 4 << 20;

// Reads the next line (without its newline) from `in`, keeping at most kMaxLineBytes of it: a
// longer one is consumed to its end and `line` holds its first bytes, with `overLong` set. False
// at the end of the input.
bool readCommandLine(std::istream& in, std::string& line, bool& overLong);

class Simulator {
public:
    explicit Simulator(Options options);
    ~Simulator();

    // Loads the art and starts the game. False with the reason on failure.
    bool start(std::string& error);
    // One command line in, one JSON line out, never longer than kMaxAnswerBytes.
    std::string handle(const std::string& line);
    // The answer to a line over kMaxLineBytes that began with `start`.
    std::string refuseOverLongLine(const std::string& start) const;
    bool quitRequested() const { return quit_; }

    eng::Runtime& runtime() { return *runtime_; }
    game::GameView& view() { return *view_; }

    // Paths: @doc, @screen, @level, @pause (and @stage), then .NAME or .*NAME segments.
    eng::ObjectPtr resolve(const std::string& path, std::string& error) const;
    std::string pathOf(const eng::ObjectPtr& object) const;

private:
    // Sounds the audio could not read go to the runtime's log, once each.
    void takeAudioErrors();
    eng::Json run(const std::vector<std::string>& words);
    eng::Json cmdTick(const std::vector<std::string>& w);
    eng::Json cmdPointer(const std::vector<std::string>& w);
    eng::Json cmdCenter(const std::vector<std::string>& w);
    eng::Json cmdGet(const std::vector<std::string>& w);
    eng::Json cmdState();
    eng::Json cmdSounds();
    eng::Json cmdScreenshot(const std::vector<std::string>& w);
    eng::Json cmdGoto(const std::vector<std::string>& w);
    eng::Json cmdDialog(const std::vector<std::string>& w);
    eng::Json targetAnswer(const eng::ObjectPtr& target) const;

    Options options_;
    eng::RecordingAudio audio_;
    eng::RecordingBrowser browser_;
    eng::RecordingDialogs dialogs_;
    eng::FixedSystemInfo system_;
    eng::RecordingApp app_;
    eng::RecordingNetwork network_;
    std::unique_ptr<eng::SoftwareRenderer> renderer_;
    std::unique_ptr<eng::Runtime> runtime_;
    std::unique_ptr<game::GameView> view_;
    bool quit_ = false;
};

}  // namespace sim
