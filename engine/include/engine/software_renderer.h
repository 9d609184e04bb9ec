// Draws the stage into a picture in memory: used for screenshots and where no GPU is at hand.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/render.h"

namespace eng {

class SoftwareRenderer : public Renderer {
public:
    // The 800 x 480 stage is fitted into width x height with one uniform scale, centred
    // (1600 x 960 is 2x, the atlases' own scale).
    SoftwareRenderer(int width, int height);

    // Keeps its own copy, so the library may be dropped or reloaded without leaving us dangling.
    // Atlases given without pixels come from the loader when a frame wants them.
    void setAtlases(const std::vector<Image>& atlases) override;
    using AtlasLoader = std::function<bool(int index, Image& out, std::string& error)>;
    void setAtlasLoader(AtlasLoader loader) { loader_ = std::move(loader); }
    // With a loader, holds only the wanted atlases (the others are let go and loaded again when
    // wanted); without one, keeps all it was given.
    void keepResident(const std::vector<bool>& wanted) override;
    // Which atlases have their pixels here now.
    std::vector<bool> resident() const;
    // Faults of the loader, once each.
    std::vector<std::string> takeErrors() { return std::exchange(errors_, {}); }
    // clearColor is ARGB, straight alpha.
    void drawFrame(const std::vector<DrawCommand>& commands, uint32_t clearColor) override;

    Image& target() { return target_; }
    const Image& target() const { return target_; }
    // Stage units -> target pixels.
    const Matrix& stageToTarget() const { return stageToTarget_; }

    // Draws one command over what the target already holds. A command that names no atlas,
    // has an empty or degenerate shape, or is fully transparent draws nothing.
    void draw(const DrawCommand& command);

private:
    Image target_;
    std::vector<Image> atlases_;
    AtlasLoader loader_;
    std::vector<std::string> errors_;
    Matrix stageToTarget_;
};

}  // namespace eng
