#include "sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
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

// The clear colour on the stage (unless a picture hides it all) and, a shade darker, beside it
// (under the margins' picture).
void clearStage(SDL_Renderer* r, const SDL_Rect& stage, uint32_t argb, bool fillStage = true) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    unsigned a = argb >> 24;
    auto ch = [&](int shift, double shade) {
        return static_cast<Uint8>(std::lround(((argb >> shift) & 0xff) * a / 255.0 * shade));
    };
    SDL_SetRenderDrawColor(r, ch(16, kMarginShade), ch(8, kMarginShade), ch(0, kMarginShade), 255);
    SDL_RenderClear(r);
    if (!fillStage) return;
    SDL_SetRenderDrawColor(r, ch(16, 1), ch(8, 1), ch(0, 1), 255);
    SDL_RenderFillRect(r, &stage);
}

// Pictures on their way to the card in bands of rows, this many bytes a frame, so that an atlas
// arriving ahead of its screen makes no long frame.
constexpr size_t kUploadBytesPerFrame = 4u << 20;

class GeometryRenderer : public StageRenderer {
public:
    explicit GeometryRenderer(SDL_Renderer* r) : r_(r) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(r_, &info) == 0) {
            maxW_ = info.max_texture_width;
            maxH_ = info.max_texture_height;
        }
    }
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

    // Textures no wanted screen draws from go; wanted ones are decoded in the background and go
    // to the card a band at a time as they arrive, before their screen shows.
    void keepResident(const std::vector<bool>& wanted) override {
        // What goes, first: memory is let go before more is taken.
        for (size_t i = 0; i < atlases_.size(); ++i) {
            Atlas& a = atlases_[i];
            if (i < wanted.size() && wanted[i]) continue;
            if (a.tried || a.tex) {
                if (a.tex) SDL_DestroyTexture(a.tex);
                a = Atlas{};
            } else if (loader_ && wantedBefore_.size() > i && wantedBefore_[i]) {
                loader_->forget(static_cast<int>(i));
            }
        }
        for (size_t i = 0; i < atlases_.size(); ++i) {
            Atlas& a = atlases_[i];
            const bool want = i < wanted.size() && wanted[i];
            if (!want) {
                continue;
            } else if (!a.tried && !a.tex && handy_.count(i)) {
                stage(i, std::move(handy_[i]));
                handy_.erase(i);
            } else if (!a.tried && !a.tex && loader_ && !hasPixels(i)) {
                // One at a time, decoded and then on the card before the next: pictures decoded
                // faster than the bands take them would pile up in memory.
                if (ahead_ >= 0 && ahead_ != static_cast<int>(i)) continue;
                ahead_ = static_cast<int>(i);
                loader_->want(static_cast<int>(i));
                if (framesDrawn_ == 0) continue;   // the first frame makes only the textures it draws from
                DecodedAtlas d;
                std::string why;
                if (loader_->take(static_cast<int>(i), d, why)) stage(i, std::move(d));
                else if (!why.empty()) fail(i, why);
            }
        }
        // The one under way is done, failed or no longer wanted.
        if (ahead_ >= 0 && (atlases_[static_cast<size_t>(ahead_)].tried ||
                            !(static_cast<size_t>(ahead_) < wanted.size() && wanted[static_cast<size_t>(ahead_)])))
            ahead_ = -1;
        wantedBefore_ = wanted;
        size_t budget = framesDrawn_ == 0 ? 0 : kUploadBytesPerFrame;
        for (size_t i = 0; i < atlases_.size() && budget > 0; ++i)
            if (atlases_[i].tex && !atlases_[i].tried) {
                size_t sent = uploadRows(i, budget);
                budget = sent >= budget ? 0 : budget - sent;
            }
    }

    // The pictures of seldom shown screens wait decoded in memory, not on the card: their screen
    // then needs only the upload.
    void keepHandy(const std::vector<bool>& handy) override {
        if (!loader_) return;
        for (size_t i = 0; i < atlases_.size(); ++i) {
            const bool keep = i < handy.size() && handy[i];
            const bool wanted = i < wantedBefore_.size() && wantedBefore_[i];
            if (!keep) {
                handyFailed_.erase(i);
                if (handy_.erase(i) == 0 && !wanted && i < handyBefore_.size() && handyBefore_[i])
                    loader_->forget(static_cast<int>(i));
            } else if (!wanted && !atlases_[i].tex && !atlases_[i].tried && !handy_.count(i) && !handyFailed_.count(i) &&
                       !hasPixels(i)) {
                // Only once the screens that come next are ready, and one at a time.
                if (ahead_ >= 0 || (handyAhead_ >= 0 && handyAhead_ != static_cast<int>(i))) continue;
                handyAhead_ = static_cast<int>(i);
                loader_->want(static_cast<int>(i));
                DecodedAtlas d;
                std::string why;
                if (loader_->take(static_cast<int>(i), d, why)) {
                    handy_[i] = std::move(d);
                    handyAhead_ = -1;
                } else if (!why.empty()) {
                    handyFailed_.insert(i);   // not tried again here; named when its screen wants it
                    handyAhead_ = -1;
                }
            }
        }
        if (handyAhead_ >= 0 && !(static_cast<size_t>(handyAhead_) < handy.size() && handy[static_cast<size_t>(handyAhead_)]))
            handyAhead_ = -1;
        handyBefore_ = handy;
    }

    std::vector<int> residentAtlases() const override {
        std::vector<int> out;
        for (size_t i = 0; i < atlases_.size(); ++i)
            if (atlases_[i].tex && atlases_[i].tried) out.push_back(static_cast<int>(i));
        return out;
    }

    void allowHolding(bool allow) override { mayHold_ = allow; }
    bool held() const override { return held_; }

    void drawFrame(const std::vector<eng::DrawCommand>& commands, uint32_t clearColor) override {
        // A frame that draws from an atlas still being decoded is not drawn while that may be:
        // the window keeps the last picture and the loop goes on, instead of waiting for a PNG.
        held_ = false;
        if (mayHold_ && loader_) {
            for (const auto& c : commands)
                if (c.atlas >= 0 && c.atlas < static_cast<int>(atlases_.size()) && !available(c.atlas)) {
                    loader_->want(c.atlas, true);
                    held_ = true;
                }
            if (held_) return;
        }
        ++framesDrawn_;
        SDL_Rect stage = roundRect(map_.pixelRect());
        SDL_Rect drawable{0, 0, drawW_, drawH_}, clip{};
        // What lies under an opaque picture over the whole stage never shows: drawing starts there.
        size_t from = coverOfStage(commands);
        clearStage(r_, stage, clearColor, from == kNone && !stageHiddenByPieces(commands));
        // No overlap (a window shrunk to nothing): an empty clip would switch clipping off.
        if (!SDL_IntersectRect(&stage, &drawable, &clip)) return;
        SDL_RenderSetClipRect(r_, &clip);
        drawCommands(commands, from, map_, 1, nullptr);
        scene_ = nullptr;
        // Beside the stage, its edge strips mirrored and stretched, a shade darker: of the room
        // behind the scene only, never of what stands at the stage's edge.
        const auto& behind = eng::backdropOf(commands, behind_);
        const size_t behindFrom = &behind == &commands ? from : coverOfStage(behind);
        for (const Margin& m : margins(map_, drawW_, drawH_)) {
            SDL_Rect band = roundRect(m.pixels);
            if (!SDL_IntersectRect(&band, &drawable, &clip)) continue;
            SDL_RenderSetClipRect(r_, &clip);
            drawCommands(behind, behindFrom, m.mapping, static_cast<float>(kMarginShade), &m.strip);
        }
        SDL_RenderSetClipRect(r_, nullptr);
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // Where the opaque inside of command `c`'s picture lies on the stage, in stage units: only for
    // a picture drawn at full opacity, neither turned nor sheared, whose inside was measured.
    bool opaqueOnStage(const eng::DrawCommand& c, double& x0, double& y0, double& x1, double& y1) const {
        if (c.atlas < 0 || c.atlas >= static_cast<int>(atlases_.size()) || c.alpha < 1 || (c.tint >> 24) != 0xff ||
            c.matrix.b != 0 || c.matrix.c != 0)
            return false;
        const Atlas& a = atlases_[static_cast<size_t>(c.atlas)];
        if (!a.tex || !a.tried) return false;
        for (const auto& r : a.opaque) {
            if (r[0] != c.px || r[1] != c.py || r[2] != c.pw || r[3] != c.ph) continue;
            eng::Point p0 = c.matrix.apply({double(r[4] - c.px), double(r[5] - c.py)});
            eng::Point p1 = c.matrix.apply({double(r[4] - c.px + r[6]), double(r[5] - c.py + r[7])});
            x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x), y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
            return true;
        }
        return false;
    }

    // The last command whose opaque inside hides the whole stage (and a unit beyond, so that
    // smoothing at the edge reads only opaque pixels).
    size_t coverOfStage(const std::vector<eng::DrawCommand>& commands) const {
        for (size_t i = commands.size(); i-- > 0;) {
            double x0, y0, x1, y1;
            if (opaqueOnStage(commands[i], x0, y0, x1, y1) && x0 <= -1 && y0 <= -1 &&
                x1 >= eng::Runtime::kStageWidth + 1 && y1 >= eng::Runtime::kStageHeight + 1)
                return i;
        }
        return kNone;
    }

    // Whether opaque insides of several pictures together hide the whole stage (a background laid
    // out of pieces), so that its clear colour never shows and need not be filled in.
    bool stageHiddenByPieces(const std::vector<eng::DrawCommand>& commands) const {
        const double W = eng::Runtime::kStageWidth, H = eng::Runtime::kStageHeight;
        struct Box { double x0, y0, x1, y1; };
        std::vector<Box> boxes;
        std::vector<double> xs = {0, W};
        for (const auto& c : commands) {
            Box b;
            if (!opaqueOnStage(c, b.x0, b.y0, b.x1, b.y1)) continue;
            b = {std::max(b.x0, 0.0), std::max(b.y0, 0.0), std::min(b.x1, W), std::min(b.y1, H)};
            if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
            boxes.push_back(b);
            xs.push_back(b.x0);
            xs.push_back(b.x1);
        }
        if (boxes.empty()) return false;
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        // Every slab between neighbouring edges must be covered top to bottom.
        std::vector<std::pair<double, double>> spans;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            if (xs[i] >= W) break;
            spans.clear();
            for (const Box& b : boxes)
                if (b.x0 <= xs[i] && b.x1 >= xs[i + 1]) spans.push_back({b.y0, b.y1});
            std::sort(spans.begin(), spans.end());
            double reach = 0;
            for (const auto& [top, bottom] : spans) {
                if (top > reach) return false;
                reach = std::max(reach, bottom);
            }
            if (reach < H) return false;
        }
        return true;
    }

    // `shade` darkens colour but not opacity; with `only` set, quads wholly outside it are skipped.
    // The picture at `from` that hides the stage is drawn without blending (outside its opaque
    // inside it lies beyond the stage, where the clip keeps it off).
    void drawCommands(const std::vector<eng::DrawCommand>& commands, size_t from, const StageMapping& map,
                      float shade, const eng::Rect* only) {
        verts_.clear();
        idx_.clear();
        int batchAtlas = -1;
        bool batchOpaque = false;
        for (size_t n = from == kNone ? 0 : from; n < commands.size(); ++n) {
            const auto& c = commands[n];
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
            const bool solid = n == from;
            if (c.atlas != batchAtlas || solid != batchOpaque) {
                flush(batchAtlas, batchOpaque);
                batchAtlas = c.atlas;
                batchOpaque = solid;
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
        flush(batchAtlas, batchOpaque);
    }

    void record(const eng::DrawCommand& c, float alpha, const SDL_Vertex* v);

    struct Atlas {
        SDL_Texture* tex = nullptr;   // made when its pixels arrive; drawn from once complete
        int w = 0, h = 0;
        bool tried = false;           // complete, or given up on
        eng::Image pixels;            // on their way to the texture
        int rows = 0;                 // of them uploaded
        std::vector<std::array<int, 8>> opaque;
    };

    bool hasPixels(size_t index) const {
        const eng::Image& img = (*source_)[index];
        return img.width > 0 && img.pixels.size() >= static_cast<size_t>(img.width) * img.height * 4;
    }

    // Drawable this frame without waiting for a decode.
    bool available(int index) const {
        const Atlas& a = atlases_[static_cast<size_t>(index)];
        return a.tried || a.tex || !source_ || hasPixels(static_cast<size_t>(index)) || loader_->done(index);
    }

    void fail(size_t index, const std::string& why) {
        atlases_[index].tried = true;
        errors_.push_back("atlas " + std::to_string(index) + ": " + why);
    }

    // An atlas a frame draws from now: what is left of its upload done at once; from the
    // library's picture, or from the loader (waiting for it if it must).
    const Atlas& texture(int index) {
        Atlas& a = atlases_[static_cast<size_t>(index)];
        if (a.tried || !source_) return a;
        if (a.tex) {
            uploadRows(static_cast<size_t>(index), SIZE_MAX);
            return a;
        }
        DecodedAtlas d;
        std::string why;
        bool ok = true;
        if (hasPixels(static_cast<size_t>(index))) d.image = (*source_)[static_cast<size_t>(index)];
        else if (loader_) ok = loader_->wait(index, d, why);
        else ok = false, why = "has no pixels";
        if (!ok) {
            fail(static_cast<size_t>(index), why);
            return a;
        }
        stage(static_cast<size_t>(index), std::move(d));
        uploadRows(static_cast<size_t>(index), SIZE_MAX);
        return a;
    }

    // A decoded atlas gets its texture; its pixels follow in bands.
    void stage(size_t index, DecodedAtlas d) {
        Atlas& a = atlases_[index];
        auto started = std::chrono::steady_clock::now();
        const eng::Image& img = d.image;
        a.w = img.width;
        a.h = img.height;
        std::string name = "atlas " + std::to_string(index);
        if (img.width <= 0 || img.height <= 0 || img.pixels.size() < static_cast<size_t>(img.width) * img.height * 4) {
            fail(index, "has no pixels");
        } else if ((maxW_ && img.width > maxW_) || (maxH_ && img.height > maxH_)) {
            a.tried = true;
            errors_.push_back(name + " (" + std::to_string(img.width) + " x " + std::to_string(img.height) +
                              ") is larger than the graphics card takes");
        } else if (!(a.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width,
                                                img.height))) {
            fail(index, SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(a.tex, premultipliedBlend());
            SDL_SetTextureScaleMode(a.tex, SDL_ScaleModeLinear);
            a.pixels = std::move(d.image);
            a.rows = 0;
            a.opaque = std::move(d.opaque);
        }
        uploadMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }

    // Uploads rows of a staged atlas, about `budget` bytes; returns the bytes sent.
    size_t uploadRows(size_t index, size_t budget) {
        Atlas& a = atlases_[index];
        if (!a.tex || a.tried) return 0;
        auto started = std::chrono::steady_clock::now();
        const size_t pitch = static_cast<size_t>(a.w) * 4;
        int rows = static_cast<int>(std::clamp<size_t>(budget / pitch, 1, static_cast<size_t>(a.h - a.rows)));
        SDL_Rect band{0, a.rows, a.w, rows};
        SDL_UpdateTexture(a.tex, &band, a.pixels.pixels.data() + a.rows * pitch, static_cast<int>(pitch));
        a.rows += rows;
        if (a.rows >= a.h) {
            a.tried = true;
            a.pixels = eng::Image();   // the card has it now
        }
        uploadMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return static_cast<size_t>(rows) * pitch;
    }

    void flush(int atlas, bool opaque) {
        if (atlas >= 0 && !verts_.empty()) {
            SDL_Texture* tex = atlases_[static_cast<size_t>(atlas)].tex;
            if (opaque) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                               static_cast<int>(idx_.size()));
            if (opaque) SDL_SetTextureBlendMode(tex, premultipliedBlend());
        }
        verts_.clear();
        idx_.clear();
    }

    void dropTextures() {
        for (auto& a : atlases_)
            if (a.tex) SDL_DestroyTexture(a.tex);
        atlases_.clear();
        handy_.clear();
        handyFailed_.clear();
        ahead_ = handyAhead_ = -1;
        source_ = nullptr;
    }

    SDL_Renderer* r_;
    int maxW_ = 0, maxH_ = 0;
    StageMapping map_;
    int drawW_ = 800, drawH_ = 480;
    const std::vector<eng::Image>* source_ = nullptr;
    std::vector<Atlas> atlases_;
    std::vector<bool> wantedBefore_, handyBefore_;
    std::map<size_t, DecodedAtlas> handy_;
    std::set<size_t> handyFailed_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<eng::DrawCommand> behind_;   // the frame's backdrop, for the margins
    bool mayHold_ = false, held_ = false;
    long framesDrawn_ = 0;
    int ahead_ = -1, handyAhead_ = -1;   // the atlas coming ahead of its screen, of a seldom one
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
                    DecodedAtlas d;
                    bool ok = loader->wait(index, d, why);
                    out = std::move(d.image);
                    return ok;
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
        const eng::Image& img = soft_->target();
        // Beside the stage, its edge strips mirrored and stretched, a shade darker: of the room
        // behind the scene only (drawn first, on its own, where the frame has a backdrop).
        const auto bands = margins(map_, drawW_, drawH_);
        const auto& behind = eng::backdropOf(commands, behind_);
        auto drawMargins = [&] {
            const double tx = img.width / eng::Runtime::kStageWidth, ty = img.height / eng::Runtime::kStageHeight;
            auto shade = static_cast<Uint8>(std::lround(255 * kMarginShade));
            SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(tex_, shade, shade, shade);
            for (const Margin& m : bands) {
                SDL_Rect src = roundRect({m.strip.x * tx, m.strip.y * ty, m.strip.w * tx, m.strip.h * ty});
                SDL_Rect dst = roundRect(m.pixels);
                bool sideways = m.strip.h > m.strip.w;
                SDL_RenderCopyEx(r_, tex_, &src, &dst, 0, nullptr, sideways ? SDL_FLIP_HORIZONTAL : SDL_FLIP_VERTICAL);
            }
            SDL_SetTextureColorMod(tex_, 255, 255, 255);
        };
        const bool apart = !bands.empty() && &behind != &commands;
        if (apart) {
            soft_->drawFrame(behind, clearColor | 0xff000000u);
            SDL_UpdateTexture(tex_, nullptr, img.pixels.data(), img.width * 4);
            drawMargins();
        }
        // Opaque stage: what lies under it never shows through.
        soft_->drawFrame(commands, clearColor | 0xff000000u);
        SDL_UpdateTexture(tex_, nullptr, img.pixels.data(), img.width * 4);
        SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r_, tex_, nullptr, &stage);
        if (!apart) drawMargins();
    }

private:
    SDL_Renderer* r_;
    StageMapping map_;
    int drawW_ = 800, drawH_ = 480;
    const std::vector<eng::Image>* atlases_ = nullptr;
    std::unique_ptr<eng::SoftwareRenderer> soft_;
    SDL_Texture* tex_ = nullptr;
    int texW_ = 0;
    std::vector<eng::DrawCommand> behind_;   // the frame's backdrop, for the margins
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
