#include "sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/runtime.h"

namespace desktop {
namespace {

SDL_BlendMode premultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD);
}

SDL_Rect roundRect(const eng::Rect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The clear colour on the stage and, a shade darker, beside it (under the margins' picture).
void clearStage(SDL_Renderer* r, const SDL_Rect& stage, uint32_t argb) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    unsigned a = argb >> 24;
    auto ch = [&](int shift, double shade) {
        return static_cast<Uint8>(std::lround(((argb >> shift) & 0xff) * a / 255.0 * shade));
    };
    SDL_SetRenderDrawColor(r, ch(16, kMarginShade), ch(8, kMarginShade), ch(0, kMarginShade), 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, ch(16, 1), ch(8, 1), ch(0, 1), 255);
    SDL_RenderFillRect(r, &stage);
}

class GeometryRenderer : public StageRenderer {
public:
    explicit GeometryRenderer(SDL_Renderer* r) : r_(r) {}
    ~GeometryRenderer() override { dropTextures(); }

    const char* kind() const override { return "accelerated"; }

    void setMapping(const StageMapping& mapping, int w, int h) override {
        map_ = mapping;
        drawW_ = w;
        drawH_ = h;
    }

    // The pictures are the runtime's library's, which outlives every frame and tells us again
    // when it changes; without pixels they come from the loader.
    void setAtlases(const std::vector<eng::Image>& atlases) override {
        dropTextures();
        source_ = &atlases;
        atlases_.resize(atlases.size());
        uploadMs_ = 0;
    }

    // Textures no wanted screen draws from go; wanted ones are decoded in the background and
    // become textures as they arrive, before their screen shows.
    void keepResident(const std::vector<bool>& wanted) override {
        for (size_t i = 0; i < atlases_.size(); ++i) {
            Atlas& a = atlases_[i];
            const bool want = i < wanted.size() && wanted[i];
            if (!want && a.tried) {
                if (a.tex) SDL_DestroyTexture(a.tex);
                a = Atlas{};
            } else if (!want && loader_ && wantedBefore_.size() > i && wantedBefore_[i]) {
                loader_->forget(static_cast<int>(i));
            } else if (want && !a.tried && loader_ && !hasPixels(i)) {
                loader_->want(static_cast<int>(i));
                eng::Image img;
                std::string why;
                if (loader_->take(static_cast<int>(i), img, why)) upload(i, img);
                else if (!why.empty()) fail(i, why);
            }
        }
        wantedBefore_ = wanted;
    }

    std::vector<int> residentAtlases() const override {
        std::vector<int> out;
        for (size_t i = 0; i < atlases_.size(); ++i)
            if (atlases_[i].tex) out.push_back(static_cast<int>(i));
        return out;
    }

    void drawFrame(const std::vector<eng::DrawCommand>& commands, uint32_t clearColor) override {
        SDL_Rect stage = roundRect(map_.pixelRect());
        SDL_Rect drawable{0, 0, drawW_, drawH_}, clip{};
        clearStage(r_, stage, clearColor);
        // No overlap (a window shrunk to nothing): an empty clip would switch clipping off.
        if (!SDL_IntersectRect(&stage, &drawable, &clip)) return;
        SDL_RenderSetClipRect(r_, &clip);
        drawCommands(commands, map_, 1, nullptr);
        scene_ = nullptr;
        // Beside the stage, its edge strips mirrored and stretched, a shade darker.
        for (const Margin& m : margins(map_, drawW_, drawH_)) {
            SDL_Rect band = roundRect(m.pixels);
            if (!SDL_IntersectRect(&band, &drawable, &clip)) continue;
            SDL_RenderSetClipRect(r_, &clip);
            drawCommands(commands, m.mapping, static_cast<float>(kMarginShade), &m.strip);
        }
        SDL_RenderSetClipRect(r_, nullptr);
    }

private:
    // `shade` darkens colour but not opacity; with `only` set, quads wholly outside it are skipped.
    void drawCommands(const std::vector<eng::DrawCommand>& commands, const StageMapping& map, float shade,
                      const eng::Rect* only) {
        verts_.clear();
        idx_.clear();
        int batchAtlas = -1;
        for (const auto& c : commands) {
            if (c.atlas < 0 || c.atlas >= static_cast<int>(atlases_.size()) || c.pw <= 0 || c.ph <= 0) continue;
            const double corners[4][2] = {{0, 0}, {double(c.pw), 0}, {double(c.pw), double(c.ph)}, {0, double(c.ph)}};
            eng::Point s[4];
            for (int k = 0; k < 4; ++k) s[k] = c.matrix.apply({corners[k][0], corners[k][1]});
            if (only) {
                double x0 = s[0].x, x1 = s[0].x, y0 = s[0].y, y1 = s[0].y;
                for (const auto& q : s) {
                    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
                }
                if (x1 < only->x || x0 > only->x + only->w || y1 < only->y || y0 > only->y + only->h) continue;
            }
            const Atlas& a = texture(c.atlas);
            if (!a.tex) continue;
            float alpha = std::clamp(c.alpha, 0.0f, 1.0f) * static_cast<float>(c.tint >> 24) / 255.0f;
            if (alpha <= 0) continue;
            if (c.atlas != batchAtlas) {
                flush(batchAtlas);
                batchAtlas = c.atlas;
            }
            // Premultiplied: colour scales with opacity, the tint multiplies colour only.
            auto channel = [&](int shift) {
                return static_cast<Uint8>(std::lround(((c.tint >> shift) & 0xff) * alpha * shade));
            };
            SDL_Color col{channel(16), channel(8), channel(0), static_cast<Uint8>(std::lround(alpha * 255))};
            int base = static_cast<int>(verts_.size());
            for (int k = 0; k < 4; ++k) {
                eng::Point p = map.toPixels(s[k]);
                SDL_Vertex v;
                v.position = {static_cast<float>(p.x), static_cast<float>(p.y)};
                v.color = col;
                v.tex_coord = {static_cast<float>((c.px + corners[k][0]) / a.w),
                               static_cast<float>((c.py + corners[k][1]) / a.h)};
                verts_.push_back(v);
            }
            for (int k : {0, 1, 2, 0, 2, 3}) idx_.push_back(base + k);
            if (scene_ && !only) record(c, alpha, verts_.data() + base);
        }
        flush(batchAtlas);
    }

    void record(const eng::DrawCommand& c, float alpha, const SDL_Vertex* v);

    struct Atlas {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool tried = false;
    };

    bool hasPixels(size_t index) const {
        const eng::Image& img = (*source_)[index];
        return img.width > 0 && img.pixels.size() >= static_cast<size_t>(img.width) * img.height * 4;
    }

    void fail(size_t index, const std::string& why) {
        atlases_[index].tried = true;
        errors_.push_back("atlas " + std::to_string(index) + ": " + why);
    }

    // An atlas a frame draws from now: from the library's picture, or from the loader (waiting
    // for it if it must).
    const Atlas& texture(int index) {
        Atlas& a = atlases_[static_cast<size_t>(index)];
        if (a.tried || !source_) return a;
        if (hasPixels(static_cast<size_t>(index))) {
            upload(static_cast<size_t>(index), (*source_)[static_cast<size_t>(index)]);
        } else if (loader_) {
            eng::Image img;
            std::string why;
            if (loader_->wait(index, img, why)) upload(static_cast<size_t>(index), img);
            else fail(static_cast<size_t>(index), why);
        } else {
            fail(static_cast<size_t>(index), "has no pixels");
        }
        return a;
    }

    void upload(size_t index, const eng::Image& img) {
        Atlas& a = atlases_[index];
        a.tried = true;
        auto started = std::chrono::steady_clock::now();
        a.w = img.width;
        a.h = img.height;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r_, &info);
        std::string name = "atlas " + std::to_string(index);
        if (img.width <= 0 || img.height <= 0 || img.pixels.size() < static_cast<size_t>(img.width) * img.height * 4) {
            errors_.push_back(name + " has no pixels");
        } else if ((info.max_texture_width && img.width > info.max_texture_width) ||
                   (info.max_texture_height && img.height > info.max_texture_height)) {
            errors_.push_back(name + " (" + std::to_string(img.width) + " x " + std::to_string(img.height) +
                              ") is larger than the graphics card takes");
        } else if (!(a.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width,
                                                img.height))) {
            errors_.push_back(name + ": " + SDL_GetError());
        } else {
            SDL_UpdateTexture(a.tex, nullptr, img.pixels.data(), img.width * 4);
            SDL_SetTextureBlendMode(a.tex, premultipliedBlend());
            SDL_SetTextureScaleMode(a.tex, SDL_ScaleModeLinear);
        }
        uploadMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }

    void flush(int atlas) {
        if (atlas >= 0 && !verts_.empty())
            SDL_RenderGeometry(r_, atlases_[atlas].tex, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                               static_cast<int>(idx_.size()));
        verts_.clear();
        idx_.clear();
    }

    void dropTextures() {
        for (auto& a : atlases_)
            if (a.tex) SDL_DestroyTexture(a.tex);
        atlases_.clear();
        source_ = nullptr;
    }

    SDL_Renderer* r_;
    StageMapping map_;
    int drawW_ = 800, drawH_ = 480;
    const std::vector<eng::Image>* source_ = nullptr;
    std::vector<Atlas> atlases_;
    std::vector<bool> wantedBefore_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

void GeometryRenderer::record(const eng::DrawCommand& c, float alpha, const SDL_Vertex* v) {
    SceneQuad q;
    q.atlas = c.atlas;
    for (int k = 0; k < 4; ++k) {
        q.x[k] = v[k].position.x;
        q.y[k] = v[k].position.y;
        q.u[k] = v[k].tex_coord.x;
        q.v[k] = v[k].tex_coord.y;
    }
    q.r = static_cast<uint8_t>((c.tint >> 16) & 0xff);
    q.g = static_cast<uint8_t>((c.tint >> 8) & 0xff);
    q.b = static_cast<uint8_t>(c.tint & 0xff);
    q.a = static_cast<uint8_t>(std::lround(alpha * 255));
    scene_->push_back(q);
}

class SoftwareStageRenderer : public StageRenderer {
public:
    explicit SoftwareStageRenderer(SDL_Renderer* r) : r_(r) {}
    ~SoftwareStageRenderer() override {
        if (tex_) SDL_DestroyTexture(tex_);
    }

    const char* kind() const override { return "software"; }

    void setMapping(const StageMapping& mapping, int w, int h) override {
        map_ = mapping;
        drawW_ = w;
        drawH_ = h;
        // The picture has the stage's proportions at the size it covers on screen, at most the
        // atlases' own 2x; the copy to the window stretches it where the stage is stretched.
        eng::Rect px = mapping.pixelRect();
        int tw = static_cast<int>(std::clamp(std::lround(std::max(px.w, px.h * 5 / 3)), 10L, 1600L));
        tw -= tw % 5;
        int th = tw / 5 * 3;
        // Remade only for a clearly different size: every remake copies the atlases.
        if (!soft_ || tw > texW_ || tw < texW_ * 2 / 3) {
            soft_ = std::make_unique<eng::SoftwareRenderer>(tw, th);
            if (atlases_) soft_->setAtlases(*atlases_);
            if (loader_)
                soft_->setAtlasLoader([loader = loader_](int index, eng::Image& out, std::string& why) {
                    return loader->wait(index, out, why);
                });
            if (tex_) SDL_DestroyTexture(tex_);
            tex_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, tw, th);
            if (!tex_) errors_.push_back(std::string("no texture for the stage: ") + SDL_GetError());
            else SDL_SetTextureScaleMode(tex_, SDL_ScaleModeLinear);
            texW_ = tw;
        }
    }

    // The atlases are the runtime's library's, which outlives every frame we draw and tells us
    // again when it changes; the software renderer keeps the one copy it needs.
    void setAtlases(const std::vector<eng::Image>& atlases) override {
        atlases_ = &atlases;
        if (soft_) soft_->setAtlases(atlases);
    }

    void keepResident(const std::vector<bool>& wanted) override {
        if (!soft_) return;
        // Ahead of the software renderer, which loads what it lacks when asked.
        if (loader_)
            for (size_t i = 0; i < wanted.size(); ++i)
                if (wanted[i]) loader_->want(static_cast<int>(i));
        soft_->keepResident(wanted);
        for (auto& e : soft_->takeErrors()) errors_.push_back(e);
    }

    std::vector<int> residentAtlases() const override {
        std::vector<int> out;
        if (!soft_) return out;
        auto flags = soft_->resident();
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) out.push_back(static_cast<int>(i));
        return out;
    }

    void drawFrame(const std::vector<eng::DrawCommand>& commands, uint32_t clearColor) override {
        SDL_Rect stage = roundRect(map_.pixelRect());
        clearStage(r_, stage, clearColor);
        if (!soft_ || !tex_) return;
        // Opaque stage: what lies under it never shows through.
        soft_->drawFrame(commands, clearColor | 0xff000000u);
        const eng::Image& img = soft_->target();
        SDL_UpdateTexture(tex_, nullptr, img.pixels.data(), img.width * 4);
        SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r_, tex_, nullptr, &stage);
        // Beside the stage, its edge strips mirrored and stretched, a shade darker.
        const double tx = img.width / eng::Runtime::kStageWidth, ty = img.height / eng::Runtime::kStageHeight;
        auto shade = static_cast<Uint8>(std::lround(255 * kMarginShade));
        SDL_SetTextureColorMod(tex_, shade, shade, shade);
        for (const Margin& m : margins(map_, drawW_, drawH_)) {
            SDL_Rect src = roundRect({m.strip.x * tx, m.strip.y * ty, m.strip.w * tx, m.strip.h * ty});
            SDL_Rect dst = roundRect(m.pixels);
            bool sideways = m.strip.h > m.strip.w;
            SDL_RenderCopyEx(r_, tex_, &src, &dst, 0, nullptr, sideways ? SDL_FLIP_HORIZONTAL : SDL_FLIP_VERTICAL);
        }
        SDL_SetTextureColorMod(tex_, 255, 255, 255);
    }

private:
    SDL_Renderer* r_;
    StageMapping map_;
    int drawW_ = 800, drawH_ = 480;
    const std::vector<eng::Image>* atlases_ = nullptr;
    std::unique_ptr<eng::SoftwareRenderer> soft_;
    SDL_Texture* tex_ = nullptr;
    int texW_ = 0;
};

}  // namespace

std::unique_ptr<StageRenderer> makeGeometryRenderer(SDL_Renderer* renderer, std::string& error) {
    // A renderer that cannot blend premultiplied pictures would draw every edge dark.
    SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!probe) {
        error = std::string("cannot make textures: ") + SDL_GetError();
        return nullptr;
    }
    bool ok = SDL_SetTextureBlendMode(probe, premultipliedBlend()) == 0;
    if (!ok) error = std::string("no premultiplied blending: ") + SDL_GetError();
    SDL_DestroyTexture(probe);
    if (!ok) return nullptr;
    return std::make_unique<GeometryRenderer>(renderer);
}

std::unique_ptr<StageRenderer> makeSoftwareRenderer(SDL_Renderer* renderer, std::string&) {
    return std::make_unique<SoftwareStageRenderer>(renderer);
}

}  // namespace desktop
