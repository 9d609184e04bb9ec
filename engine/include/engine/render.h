// What the display list hands to a renderer: sprites of atlas pictures, each with the matrix from
// atlas pixels to stage units and an opacity.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/image.h"

namespace eng {

struct DrawCommand {
    int atlas = -1;
    int px = 0, py = 0, pw = 0, ph = 0;   // source rectangle, atlas pixels
    Matrix matrix;                        // atlas pixel (relative to px, py) -> stage units
    float alpha = 1;
    uint32_t tint = 0xffffffff;           // ARGB multiplier (text colour)
    bool backdrop = false;                // drawn by a backdrop (DisplayObject::backdrop)
};

// What a frame's margins continue: the commands its backdrops drew (copied into `scratch`), or
// the whole frame when it has no backdrop.
inline const std::vector<DrawCommand>& backdropOf(const std::vector<DrawCommand>& frame,
                                                  std::vector<DrawCommand>& scratch) {
    scratch.clear();
    for (const auto& c : frame)
        if (c.backdrop) scratch.push_back(c);
    return scratch.empty() ? frame : scratch;
}

class Renderer {
public:
    virtual ~Renderer() = default;
    // Atlases are given once, after the library loads; indices match DrawCommand::atlas.
    virtual void setAtlases(const std::vector<Image>& atlases) = 0;
    // The atlases the stage draws from now or soon (one flag per atlas), before each frame. A
    // renderer that holds atlases on a device makes the wanted ones ready (over a few frames if it
    // can, at once for one a frame draws from) and lets the others go.
    virtual void keepResident(const std::vector<bool>& /*wanted*/) {}
    // After keepResident: atlases of screens that may come but seldom do. A renderer with memory
    // to spare keeps them decoded off the device (and lets go of those no longer flagged).
    virtual void keepHandy(const std::vector<bool>& /*handy*/) {}
    // Draws one frame of the stage (800 x 480 units) over a cleared background.
    virtual void drawFrame(const std::vector<DrawCommand>& commands, uint32_t clearColor) = 0;
};

}  // namespace eng
