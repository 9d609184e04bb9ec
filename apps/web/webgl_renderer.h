// Draws the display list with WebGL 1: every sprite a textured quad, batched per atlas, premultiplied
// alpha, bilinear filtering. Atlases go to the GPU once.
#pragma once

#include <emscripten/html5.h>

#include <string>
#include <vector>

#include "engine/render.h"
#include "stage_fit.h"

namespace web {

class WebGLRenderer : public eng::Renderer {
public:
    // `canvasSelector` is a CSS selector ("#stage"). On failure `ok()` is false and `error()` says why.
    explicit WebGLRenderer(const std::string& canvasSelector);
    ~WebGLRenderer() override;

    bool ok() const { return context_ > 0 && program_ != 0; }
    const std::string& error() const { return error_; }

    void setAtlases(const std::vector<eng::Image>& atlases) override;
    // Atlases given without pixels come from the page, which fetches and decodes one when it is
    // wanted (off the main thread) and hands the picture over; where the browser cannot decode,
    // the page puts the file in `dir` (atlas_N.png) and we decode it ourselves.
    void setAtlasDir(const std::string& dir) { atlasDir_ = dir; }
    // Only the wanted atlases stay on the GPU; the others are let go.
    void keepResident(const std::vector<bool>& wanted) override;
    void drawFrame(const std::vector<eng::DrawCommand>& commands, uint32_t clearColor) override;
    // Atlases that the last frame should have drawn from but did not have yet.
    int missingLastFrame() const { return missing_; }
    // Some wanted atlas is still on its way to the GPU (its bands go up frame by frame).
    bool uploadsPending() const;
    std::vector<int> residentAtlases() const;
    std::vector<int> drawnAtlases() const;   // by the last frame
    long long residentBytes() const;
    const std::string& lastAtlasError() const { return atlasError_; }

    // The canvas's backing size in device pixels and where the stage sits in it.
    void setView(int pixelWidth, int pixelHeight, const StageFit& fitInPixels);
    int quadsLastFrame() const { return quads_; }
    int batchesLastFrame() const { return batches_; }

    // After the browser lost the context and gave it back: everything is made again.
    void restore();

private:
    bool setUp();
    void upload();
    void uploadTexture(size_t index, const eng::Image& image);
    // Makes atlas `index` a texture if the page has it ready; true when it is one.
    bool bringIn(size_t index, bool mayDecodeHere);
    // Sends bands of the page's picture of it, within the frame's upload time: 1 or 2 all there, 0
    // more to come, below 0 a fault.
    int uploadBands(size_t index);
    void setTextureParameters(unsigned texture);
    void flush();
    // The commands in the stage's viewport, or stretched over one margin band, colour times `shade`.
    void drawCommands(const std::vector<eng::DrawCommand>& commands, const Margin* band, float shade);

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::string error_;
    unsigned program_ = 0, vbo_ = 0, ibo_ = 0;
    int locPos_ = -1, locUv_ = -1, locColor_ = -1, locUnit_ = -1, locTex_ = -1;
    static constexpr int kTextureUnits = 8;
    std::vector<int> batchAtlases_;                      // the atlas on each texture unit of the batch
    std::vector<unsigned> textures_;
    std::vector<eng::DrawCommand> behind_;   // the frame's backdrop, for the margins
    std::vector<std::pair<int, int>> sizes_;
    std::vector<long long> bytes_;                       // what each atlas takes on the GPU
    std::vector<bool> coverage_;                         // an ALPHA texture of white ink's coverage
    const std::vector<eng::Image>* atlases_ = nullptr;   // the library's; it outlives the renderer
    std::string atlasDir_;                               // where atlases without pixels come from
    enum Asked : uint8_t { kNotAsked, kPrefetched, kWanted };
    std::vector<uint8_t> asked_;                         // what the page was asked for
    std::string atlasError_;
    int missing_ = 0;
    std::vector<bool> drawn_;
    // Time a frame spends sending atlas bands to the GPU (at least one band goes when one waits),
    // and more while the screen on display lacks some of its art (its frames show nothing new).
    static constexpr double kUploadMsPerFrame = 4, kUploadMsWhileWaiting = 10;
    // And at most this many bytes a frame: the browser's transfer buffer grows to a few times what
    // one frame sends (4 MB for 1 MB a frame) and keeps that size for good.
    static constexpr double kUploadBytesPerFrame = 1 << 20, kUploadBytesWhileWaiting = 2 << 20, kUploadBytesAtStart = 1e300;
    // Texture bytes the GPU may hold for the screen on display and those expected next together;
    // the screen on display's own art is never held back. Level 1 and its pause screen take about
    // 18 MB as RGBA (ASTC: a quarter).
    static constexpr long long kAheadBudgetBytes = 36LL << 20;
    int bandsThisFrame_ = 0;
    double uploadDeadline_ = 0;
    bool drewWhole_ = false;                   // a frame had all its art
    std::vector<float> vertices_;
    int pixelWidth_ = 800, pixelHeight_ = 480;
    StageFit fit_;
    int quads_ = 0, batches_ = 0;
};

}  // namespace web
