// Drawing the stage into the window: textured triangles on SDL's accelerated renderer, or the
// engine's software renderer into a streaming texture where no accelerated renderer exists.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render.h"
#include "atlas_loader.h"
#include "engine/software_renderer.h"
#include "stage_view.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace desktop {

// A quad as the stage pass draws it: drawable pixels, texture units, straight colour.
struct SceneQuad {
    int atlas = -1;
    float x[4], y[4], u[4], v[4];
    uint8_t r, g, b, a;
};

class StageRenderer : public eng::Renderer {
public:
    // Where the stage goes in the drawable; set before each frame.
    virtual void setMapping(const StageMapping& mapping, int drawableWidth, int drawableHeight) = 0;
    virtual const char* kind() const = 0;
    // Problems met while drawing (an atlas too large for the card...), once each.
    std::vector<std::string> takeErrors() { return std::exchange(errors_, {}); }
    // How long the last setAtlases took (start-up figures).
    double uploadMs() const { return uploadMs_; }
    // Where atlases given without pixels come from: the renderer holds only those the runtime
    // wants (the screens on display and the next ones), asks the loader for them ahead, and lets
    // the others go.
    void setLoader(AtlasLoader* loader) { loader_ = loader; }
    // Which atlases the renderer holds now (for --verbose and the tests).
    virtual std::vector<int> residentAtlases() const = 0;
    // The next frame's stage quads (not the margins) are added to `into` (the bench's raw SDL2
    // loop draws the same); renderers that draw no quads add none.
    void recordScene(std::vector<SceneQuad>* into) { scene_ = into; }
    // Whether a frame may be left undrawn while an atlas it draws from is still being decoded
    // (the window keeps its last picture), and whether the last one was.
    virtual void allowHolding(bool) {}
    virtual bool held() const { return false; }

protected:
    AtlasLoader* loader_ = nullptr;
    std::vector<SceneQuad>* scene_ = nullptr;
    std::vector<std::string> errors_;
    double uploadMs_ = 0;
};

// Atlases as textures, every sprite two triangles with its opacity and tint in the vertex colours,
// premultiplied blending. Null when the renderer cannot blend premultiplied pictures.
std::unique_ptr<StageRenderer> makeGeometryRenderer(SDL_Renderer* renderer, std::string& error);

// The engine's software renderer, its picture copied to the window once a frame.
std::unique_ptr<StageRenderer> makeSoftwareRenderer(SDL_Renderer* renderer, std::string& error);

}  // namespace desktop
