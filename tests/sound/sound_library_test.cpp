#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/sound_file.h"
#include "game/sound/SoundController.h"

namespace {

namespace fs = std::filesystem;
using game::SoundController;
using game::SoundEntry;

const std::string kRendered = std::string(QUOBY_SOURCE_DIR) + "/assets/sound/rendered";

// Lines that may run past the one-shot limit: the grace and mom's sentences.
const std::set<std::string> kLongLines = {"PrayerSound", "MomNoSound",    "MomWatchSound", "WaitSound",
                                          "WellDone",    "DontSound",     "SeeSound",      "LookSound",
                                          "PrayertimeSound", "LetseatSound", "TurnSound",   "TalkSound"};

std::optional<eng::SoundData> load(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!eng::readFileBytes(path, bytes, error)) return std::nullopt;
    return eng::decodeSound(bytes.data(), bytes.size(), error);
}

double peakOf(const eng::SoundData& s) {
    int peak = 0;
    for (int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak / 32768.0;
}

double rmsOf(const eng::SoundData& s) {
    double sum = 0;
    for (int16_t v : s.samples) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / std::max<size_t>(1, s.samples.size())) / 32768.0;
}

// How the loop wrap looks next to the sound around it (mono mix, full scale 1).
// A seamless loop carries its waveform and its level on across the wrap. A cut shows as a spike
// in the residual of a linear predictor fitted to the neighbourhood (the usual click detector),
// or as a sudden step in level from the last milliseconds to the first ones.
struct Wrap {
    double residualAtWrap = 0;
    double residualNearby = 0;   // 99th percentile of the residual around the wrap
    double levelStepDb = 0;
};

Wrap wrapOf(const eng::SoundData& s) {
    const int span = 1024, order = 24, window = 256;
    const int n = s.frames();
    auto mono = [&](int i) {
        i = ((i % n) + n) % n;
        double v = 0;
        for (int c = 0; c < s.channels; ++c) v += s.samples[static_cast<size_t>(i) * s.channels + c];
        return v / (32768.0 * s.channels);
    };
    std::vector<double> ring(2 * span);
    for (int i = 0; i < 2 * span; ++i) ring[i] = mono(i - span);   // ring[span] is the first sample

    // Autocorrelation of the Hann-windowed neighbourhood, then Levinson-Durbin.
    std::vector<double> w(ring.size()), r(order + 1, 0.0), a(order + 1, 0.0), tmp(order + 1);
    for (size_t i = 0; i < ring.size(); ++i) w[i] = ring[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (ring.size() - 1)));
    for (int k = 0; k <= order; ++k)
        for (size_t i = k; i < w.size(); ++i) r[k] += w[i] * w[i - k];
    r[0] = r[0] * 1.0001 + 1e-12;
    a[0] = 1;
    double err = r[0];
    for (int i = 1; i <= order; ++i) {
        double acc = r[i];
        for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
        double k = -acc / err;
        tmp = a;
        for (int j = 1; j < i; ++j) a[j] = tmp[j] + k * tmp[i - j];
        a[i] = k;
        err *= 1 - k * k;
    }
    std::vector<double> nearby;
    Wrap out;
    for (int i = order; i < 2 * span; ++i) {
        double e = 0;
        for (int k = 0; k <= order; ++k) e += a[k] * ring[i - k];
        if (i >= span - 1 && i <= span + 2) out.residualAtWrap = std::max(out.residualAtWrap, std::abs(e));
        else nearby.push_back(std::abs(e));
    }
    std::sort(nearby.begin(), nearby.end());
    out.residualNearby = nearby[static_cast<size_t>(0.99 * (nearby.size() - 1))];

    double before = 1e-9, after = 1e-9;
    for (int i = 0; i < window; ++i) {
        before += ring[span - 1 - i] * ring[span - 1 - i];
        after += ring[span + i] * ring[span + i];
    }
    before = std::sqrt(before / window);
    after = std::sqrt(after / window);
    if (std::max(before, after) > std::pow(10.0, -45 / 20.0))
        out.levelStepDb = std::abs(20 * std::log10(after / before));
    return out;
}

TEST(SoundLibrary, EveryCatalogueSoundIsRenderedAndSoundsRight) {
    for (const SoundEntry& e : SoundController::catalogue()) {
        SCOPED_TRACE(e.name);
        std::string error;
        auto sound = load(kRendered + "/" + e.name + ".ogg", error);
        ASSERT_TRUE(sound) << error;
        const bool music = std::string(e.kind) == "music";

        EXPECT_GT(peakOf(*sound), 0.03) << "too quiet to be heard";
        EXPECT_GT(rmsOf(*sound), 0.003) << "nearly silent";
        EXPECT_LE(peakOf(*sound), 1.0);
        if (music) {
            EXPECT_GE(sound->seconds(), 30.0);
            EXPECT_LE(sound->seconds(), 90.0);
        } else if (!e.loop && !kLongLines.count(e.name)) {
            EXPECT_LT(sound->seconds(), 4.0) << "one-shots are short";
        }
        if (e.loop) {
            Wrap w = wrapOf(*sound);
            EXPECT_LE(w.residualAtWrap, 0.002 + 1.5 * w.residualNearby)
                << "click at the loop wrap: " << w.residualAtWrap << " against " << w.residualNearby << " nearby";
            EXPECT_LE(w.levelStepDb, 9.0) << "the level jumps at the loop wrap";
        }
        // The fast probe agrees with the full decode (the start-up path uses it).
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(eng::readFileBytes(kRendered + "/" + e.name + ".ogg", bytes, error));
        auto seconds = eng::probeSoundSeconds(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(seconds) << error;
        EXPECT_NEAR(*seconds, sound->seconds(), 1e-3);
    }
}

TEST(SoundLibrary, RenderedFolderHoldsOnlyCatalogueSounds) {
    std::set<std::string> names;
    for (const SoundEntry& e : SoundController::catalogue()) names.insert(e.name);
    for (const auto& f : fs::directory_iterator(kRendered)) {
        EXPECT_EQ(f.path().extension(), ".ogg") << f.path();
        EXPECT_TRUE(names.count(f.path().stem().string())) << "not a library sound: " << f.path();
    }
}

// The build copies every rendered sound where the runtime looks for it.
TEST(SoundLibrary, BuildCopiesSoundsIntoTheAssetFolder) {
    for (const SoundEntry& e : SoundController::catalogue()) {
        EXPECT_TRUE(fs::exists(eng::soundPath(QUOBY_TEST_ASSETS, e.name))) << e.name;
    }
}

// Not a timed test: logs the figures the closing note reports (decode time, decoded memory).
TEST(SoundLibrary, LogsDecodeFigures) {
    std::string error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(eng::readFileBytes(kRendered + "/WelcomeSound.ogg", bytes, error)) << error;
    auto t0 = std::chrono::steady_clock::now();
    auto probe = eng::probeSoundSeconds(bytes.data(), bytes.size(), error);
    auto t1 = std::chrono::steady_clock::now();
    auto title = eng::decodeSound(bytes.data(), bytes.size(), error);
    auto t2 = std::chrono::steady_clock::now();
    ASSERT_TRUE(probe && title) << error;
    size_t decoded = 0, files = 0;
    for (const SoundEntry& e : SoundController::catalogue()) {
        auto s = load(kRendered + "/" + e.name + ".ogg", error);
        ASSERT_TRUE(s) << error;
        decoded += s->samples.size() * sizeof(int16_t);
        files += fs::file_size(kRendered + "/" + e.name + ".ogg");
    }
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("[figures] WelcomeSound %.1f s: probe %.2f ms, full decode %.1f ms\n", title->seconds(), ms(t0, t1),
                ms(t1, t2));
    std::printf("[figures] library: %zu files, %.2f MB on disk, %.1f MB decoded (16-bit)\n",
                SoundController::catalogue().size(), files / 1048576.0, decoded / 1048576.0);
}

}  // namespace
