#include "webgl_renderer.h"

#include <GLES2/gl2.h>
#include <emscripten.h>

#include <algorithm>

#include "engine/atlas_use.h"
#include "engine/library_io.h"
#include "engine/sound_file.h"

namespace web {
namespace {

// x y (stage units), u v, premultiplied r g b a, the texture's unit in the batch (plus
// kTextureUnits where it is a glyphs' atlas of coverage)
constexpr int kFloatsPerVertex = 9;
constexpr int kMaxQuads = 8192;       // 4 vertices each, indices stay in 16 bits

const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
attribute float aUnit;
varying vec2 vUv;
varying vec4 vColor;
varying float vUnit;
void main() {
  vUv = aUv;
  vColor = aColor;
  vUnit = aUnit;
  gl_Position = vec4(aPos.x / 400.0 - 1.0, 1.0 - aPos.y / 240.0, 0.0, 1.0);
}
)";

// Texels are premultiplied; the colour is the tint times the opacity, premultiplied as well. A
// batch draws from up to eight textures (WebGL 1 grants a fragment shader at least eight units),
// each quad naming its unit; a sampler array is indexed by constants only, hence the chain. The
// glyphs' atlas is an ALPHA texture of coverage (its unit plus 8): its texel is white ink, (a, a, a, a).
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex[8];
varying vec2 vUv;
varying vec4 vColor;
varying float vUnit;
void main() {
  float coverage = step(7.5, vUnit);
  float unit = vUnit - 8.0 * coverage;
  vec4 t;
  if (unit < 0.5) t = texture2D(uTex[0], vUv);
  else if (unit < 1.5) t = texture2D(uTex[1], vUv);
  else if (unit < 2.5) t = texture2D(uTex[2], vUv);
  else if (unit < 3.5) t = texture2D(uTex[3], vUv);
  else if (unit < 4.5) t = texture2D(uTex[4], vUv);
  else if (unit < 5.5) t = texture2D(uTex[5], vUv);
  else if (unit < 6.5) t = texture2D(uTex[6], vUv);
  else t = texture2D(uTex[7], vUv);
  gl_FragColor = mix(t, vec4(t.a), coverage) * vColor;
}
)";

unsigned compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {0};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("WebGL shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Tells the page which atlas files this context can take (the extension is enabled by asking),
// and whether its "GPU" is software, which decodes compressed textures into full-size copies on the
// CPU: there ASTC costs more memory and time than the PNGs.
EM_JS(void, qb_offer_texture_formats, (), {
    const astc = GLctx.getExtension('WEBGL_compressed_texture_astc');
    const info = GLctx.getExtension('WEBGL_debug_renderer_info');
    const name = String(GLctx.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : GLctx.RENDERER) || '');
    const software = /swiftshader|llvmpipe|softpipe|software/i.test(name);
    if (Module.quoby && Module.quoby.textureFormats) Module.quoby.textureFormats({ astc: !!astc, software: software, renderer: name });
});

// What a new texture is first drawn with (see qb_upload_atlas_bands): a program that reads one
// texel of the texture on unit 0, and a one-pixel target of its own.
EM_JS(void, qb_make_first_use, (), {
    const gl = GLctx;
    const shader = (type, source) => {
        const s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return s;
    };
    const program = gl.createProgram();
    const vs = shader(gl.VERTEX_SHADER, 'void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); gl_PointSize = 1.0; }');
    const fs = shader(gl.FRAGMENT_SHADER, 'precision mediump float; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, vec2(0.5)); }');
    gl.attachShader(program, vs);
    gl.attachShader(program, fs);
    gl.linkProgram(program);
    gl.deleteShader(vs);
    gl.deleteShader(fs);
    const pixel = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, pixel);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, pixel, 0);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.bindTexture(gl.TEXTURE_2D, null);
    // (its sampler is unit 0 by default; no link check, which would wait for the GPU: a program
    // that does not link only draws nothing, and the bands are then staged as before)
    gl.quobyFirstUse = { program, framebuffer };
});

WebGLRenderer::WebGLRenderer(const std::string& canvasSelector) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    context_ = emscripten_webgl_create_context(canvasSelector.c_str(), &attrs);
    if (context_ <= 0) {
        error_ = "this browser cannot draw with WebGL";
        return;
    }
    emscripten_webgl_make_context_current(context_);
    setUp();
}

WebGLRenderer::~WebGLRenderer() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebGLRenderer::setUp() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error_);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error_);
    if (!fs) return false;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        error_ = "WebGL program does not link";
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    locPos_ = glGetAttribLocation(program_, "aPos");
    locUv_ = glGetAttribLocation(program_, "aUv");
    locColor_ = glGetAttribLocation(program_, "aColor");
    locUnit_ = glGetAttribLocation(program_, "aUnit");
    locTex_ = glGetUniformLocation(program_, "uTex");

    // One index buffer serves every batch: two triangles per quad.
    std::vector<uint16_t> indices(static_cast<size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        uint16_t v = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[static_cast<size_t>(q) * 6];
        i[0] = v; i[1] = v + 1; i[2] = v + 2; i[3] = v; i[4] = v + 2; i[5] = v + 3;
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, kMaxQuads * 4 * kFloatsPerVertex * sizeof(float), nullptr, GL_DYNAMIC_DRAW);

    glUseProgram(program_);
    const GLint units[kTextureUnits] = {0, 1, 2, 3, 4, 5, 6, 7};
    glUniform1iv(locTex_, kTextureUnits, units);
    batchAtlases_.clear();
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(locPos_);
    glVertexAttribPointer(locPos_, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(locUv_);
    glVertexAttribPointer(locUv_, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(locColor_);
    glVertexAttribPointer(locColor_, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(locUnit_);
    glVertexAttribPointer(locUnit_, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    vertices_.reserve(static_cast<size_t>(kMaxQuads) * 4 * kFloatsPerVertex);
    qb_make_first_use();
    glUseProgram(program_);
    qb_offer_texture_formats();
    return true;
}

void WebGLRenderer::setAtlases(const std::vector<eng::Image>& atlases) {
    atlases_ = &atlases;
    upload();
}

// Atlases that came with their pixels (tests, fixtures) go up at once; the others when wanted.
void WebGLRenderer::upload() {
    if (!ok()) return;
    for (unsigned t : textures_)
        if (t) glDeleteTextures(1, &t);
    textures_.assign(atlases_ ? atlases_->size() : 0, 0);
    sizes_.assign(textures_.size(), {0, 0});
    bytes_.assign(textures_.size(), 0);
    coverage_.assign(textures_.size(), false);
    asked_.assign(textures_.size(), kNotAsked);
    for (size_t i = 0; i < textures_.size(); ++i) {
        const eng::Image& img = (*atlases_)[i];
        if (img.width > 0 && img.height > 0 && img.pixels.size() >= static_cast<size_t>(img.width) * img.height * 4)
            uploadTexture(i, img);
    }
}

void WebGLRenderer::setTextureParameters(unsigned texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Atlases need not be powers of two: WebGL 1 then wants clamping and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void WebGLRenderer::uploadTexture(size_t index, const eng::Image& img) {
    if (!textures_[index]) glGenTextures(1, &textures_[index]);
    setTextureParameters(textures_[index]);
    if (img.coverage) {
        // White ink: its alpha alone, one byte a pixel.
        std::vector<uint8_t> alpha(static_cast<size_t>(img.width) * img.height);
        for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = img.pixels[i * 4 + 3];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, img.width, img.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    }
    sizes_[index] = {img.width, img.height};
    bytes_[index] = (img.coverage ? 1LL : 4LL) * img.width * img.height;
    coverage_[index] = img.coverage;
}

// An atlas goes to the GPU in bands of rows: decoded a band at a time on the page's worker (the
// baker's PNGs once the title shows; on the page's thread where there is no worker), or cut from
// the browser's decoded picture. The bands ready go now, one at least if `first`, more while the
// clock is before `deadline` (performance.now()) and the frame has sent under `maxBytes`, so that
// an atlas arrives over a few frames, none of them long, whatever the speed of the device. Where the GPU takes ASTC the page holds the atlas's blocks
// instead, and they go up in bands of block rows the same way. 1 when the whole atlas is there as
// RGBA, 2 as ASTC, 3 as one channel (ALPHA: the glyphs' coverage), 0 when bands are left (or the
// page's decoding failed and the page says so), -1 when the picture does not fit, -2 when the
// ASTC file does not.
EM_JS(int, qb_upload_atlas_bands, (unsigned texture, int index, int width, int height, int first, double deadline,
                                    double maxBytes), {
    const e = Module.quoby.atlasBands(index);
    if (!e) return -1;
    const gl = GLctx;
    gl.bindTexture(gl.TEXTURE_2D, GL.textures[texture]);
    // Another band while the frame has time and bytes left (the browser's transfer buffer grows to
    // a few times what one frame sends, and keeps that size).
    const more = (n, bytes) => (n === 0 && first) || (performance.now() < deadline && Module.quoby.atlasBytesSent(0) + bytes <= maxBytes);
    // A texture just made is drawn with once, into a pixel of its own, before its first band.
    // Until a texture is first used, the browser's GPU layer (ANGLE on Vulkan) has no image for
    // it and keeps every band sent meanwhile as a staged copy, applied at the first draw; the
    // GPU process keeps the memory of those copies for good (16 MB more for a 2048x1400 atlas,
    // measured by bench/web/texture_cost.js). Once the image is there, each band goes straight in.
    const made = () => {
        const u = gl.quobyFirstUse;
        if (!u) return;
        gl.bindFramebuffer(gl.FRAMEBUFFER, u.framebuffer);
        gl.disable(gl.SCISSOR_TEST);   // (a frame sets it again before it draws, and its viewport)
        gl.viewport(0, 0, 1, 1);
        gl.useProgram(u.program);
        gl.drawArrays(gl.POINTS, 0, 1);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.useProgram(gl.currentProgram || null);
    };
    if (e.rows) {
        // A PNG decoded a band of rows at a time, each band as it goes up (a band from the worker
        // is valid until the next call, which gives its array back). The glyphs' coverage comes
        // as one byte a pixel and goes up as such (rows of any width: byte-aligned).
        const rows = e.rows, one = rows.channels === 1, stride = (one ? 1 : 4) * width;
        const format = one ? gl.ALPHA : gl.RGBA;
        if (rows.width !== width || rows.height !== height) return -1;
        if (one) gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
        if (!e.allocated) {
            gl.texImage2D(gl.TEXTURE_2D, 0, format, width, height, 0, format, gl.UNSIGNED_BYTE, null);
            made();
            e.allocated = true;
        }
        for (let n = 0; rows.row < height && more(n, stride * 64); ++n) {
            const y = rows.row;
            const band = rows.next(64);
            if (!band) break;
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, y, width, band.length / stride, format, gl.UNSIGNED_BYTE, band);
            gl.flush();
            Module.quoby.atlasBytesSent(band.length);
        }
        if (rows.error) {
            Module.quoby.atlasFailed(index, rows.error);
            return 0;
        }
        if (rows.row < height) return 0;
        Module.quoby.atlasUploaded(index);
        return one ? 3 : 1;
    }
    if (e.astc) {
        const ext = gl.getExtension('WEBGL_compressed_texture_astc');
        const f = e.astc, across = (width + 3) >> 2, down = (height + 3) >> 2;
        const u24 = (at) => f[at] | (f[at + 1] << 8) | (f[at + 2] << 16);
        if (!ext || f.length !== 16 + 16 * across * down || f[0] !== 0x13 || f[1] !== 0xab || f[2] !== 0xa1 || f[3] !== 0x5c ||
            f[4] !== 4 || f[5] !== 4 || u24(7) !== width || u24(10) !== height) return -2;
        const format = ext.COMPRESSED_RGBA_ASTC_4x4_KHR;
        if (!e.allocated) {
            // A small atlas goes up whole; a larger one is made empty (zeros, never drawn: the
            // atlas counts as there only when every band is up) and filled a band at a time.
            const whole = down <= e.bandRows;
            gl.compressedTexImage2D(gl.TEXTURE_2D, 0, format, width, height, 0,
                                    whole ? f.subarray(16) : new Uint8Array(16 * across * down));
            made();
            e.allocated = true;
            e.row = whole ? down : 0;
        }
        const bandRows = e.bandRows;
        for (let n = 0; e.row < down && more(n, 16 * across * bandRows); ++n) {
            const rows = Math.min(bandRows, down - e.row);
            const from = 16 + 16 * across * e.row;
            gl.compressedTexSubImage2D(gl.TEXTURE_2D, 0, 0, 4 * e.row, width, Math.min(4 * rows, height - 4 * e.row), format,
                                       f.subarray(from, from + 16 * across * rows));
            gl.flush();
            Module.quoby.atlasBytesSent(16 * across * rows);
            e.row += rows;
        }
        // (no gl.getError() here: it would make the page wait for the GPU to finish every upload)
        if (e.row < down) return 0;
        Module.quoby.atlasUploaded(index);
        return 2;
    }
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    if (!e.allocated) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
        made();
        e.allocated = true;
    }
    for (let n = 0; e.bands.length && more(n, 4 * width * e.bands[0].picture.height); ++n) {
        const b = e.bands.shift();
        Module.quoby.atlasBytesSent(4 * width * b.picture.height);
        const fits = b.picture.width === width && b.y + b.picture.height <= height;
        if (fits) gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, b.y, gl.RGBA, gl.UNSIGNED_BYTE, b.picture);
        // Sent off band by band: a software GPU then lets each band's staging copy go before the
        // next (unflushed, a frame's bands pile up, and it keeps that much for good).
        gl.flush();
        if (b.picture.close) b.picture.close();
        if (!fits) return -1;
        Module.quoby.atlasBandTaken(index);
    }
    if (e.bands.length || e.nextY < height) return 0;
    Module.quoby.atlasUploaded(index);
    return 1;
});

// The page's state of an atlas: 0 not there yet, 1 a decoded picture waits, 2 only its file (in
// the in-memory file system) is there, 3 it cannot be had.
EM_JS(int, qb_atlas_state, (int index), { return Module.quoby.atlasState(index); });
EM_JS(void, qb_want_atlas, (int index, int urgent), { Module.quoby.wantAtlas(index, urgent); });
EM_JS(void, qb_drop_atlas, (int index), { Module.quoby.dropAtlas(index); });
EM_JS(void, qb_prefetch_atlas, (int index), { Module.quoby.prefetchAtlas(index); });
EM_JS(int, qb_atlas_bytes_per_pixel, (), { return Module.quoby.atlasBytesPerPixel(); });

bool WebGLRenderer::bringIn(size_t index, bool mayDecodeHere) {
    if (sizes_[index].first > 0) return true;
    if (!atlases_ || index >= atlases_->size()) return false;
    const int state = qb_atlas_state(static_cast<int>(index));
    if (state == 0) {
        // A frame draws from it: ahead of everything only expected.
        asked_[index] = kWanted;
        qb_want_atlas(static_cast<int>(index), 1);
        return false;
    }
    if (state == 1) {
        // Even a frame's own atlas goes up a few bands a frame: the canvas keeps the last whole
        // frame meanwhile, which is better than one long frame.
        return uploadBands(index) > 0;
    }
    if (state != 2 || !mayDecodeHere || atlasDir_.empty()) return false;
    eng::Image img;
    std::string error;
    if (!eng::loadAtlas(atlasDir_, *atlases_, static_cast<int>(index), img, error)) {
        atlasError_ = error;
        return false;
    }
    uploadTexture(index, img);
    return true;
}

int WebGLRenderer::uploadBands(size_t index) {
    const eng::Image& known = (*atlases_)[index];
    if (!textures_[index]) {
        glGenTextures(1, &textures_[index]);
        setTextureParameters(textures_[index]);
    }
    const int done = qb_upload_atlas_bands(textures_[index], static_cast<int>(index), known.width, known.height,
                                           bandsThisFrame_ == 0, uploadDeadline_,
                                           !drewWhole_ ? kUploadBytesAtStart : missing_ > 0 ? kUploadBytesWhileWaiting : kUploadBytesPerFrame);
    ++bandsThisFrame_;
    if (done == -1) atlasError_ = eng::atlasFileName(static_cast<int>(index)) + ": the browser's picture of it does not fit";
    if (done == -2)
        atlasError_ = "atlas_" + std::to_string(index) + ".astcz: its ASTC blocks do not make a " + std::to_string(known.width) +
                      "x" + std::to_string(known.height) + " atlas";
    if (done > 0) {
        sizes_[index] = {known.width, known.height};
        // ASTC 4x4 is 16 bytes a block of 16 pixels.
        bytes_[index] = done == 2   ? 16LL * ((known.width + 3) / 4) * ((known.height + 3) / 4)
                        : done == 3 ? 1LL * known.width * known.height
                                    : 4LL * known.width * known.height;
        coverage_[index] = done == 3;
    }
    return done;
}

void WebGLRenderer::keepResident(const std::vector<bool>& wanted) {
    if (!ok() || emscripten_is_webgl_context_lost(context_)) return;
    emscripten_webgl_make_context_current(context_);
    // What no screen on display or expected uses goes first, so that what comes takes its place.
    for (size_t i = 0; i < textures_.size(); ++i) {
        if (i < wanted.size() && wanted[i]) continue;
        if (textures_[i]) {
            glDeleteTextures(1, &textures_[i]);
            textures_[i] = 0;
            sizes_[i] = {0, 0};
            bytes_[i] = 0;
            coverage_[i] = false;
        }
        if (asked_[i] != kNotAsked) {
            asked_[i] = kNotAsked;
            qb_drop_atlas(static_cast<int>(i));
        }
    }
    // The art of the screens expected next goes up ahead while the GPU holds less than the budget
    // (with the screen on display's); beyond it, an expected atlas is only fetched, and decoded and
    // sent up when a frame draws from it. A few milliseconds of bands a frame: a screen's art
    // arrives over some frames, none of them long (and a software GPU frees the staging copies of
    // one frame's bands before the next).
    long long held = residentBytes();
    const long long perPixel = qb_atlas_bytes_per_pixel();
    bandsThisFrame_ = 0;
    // Before the first whole frame there is nothing on screen to keep moving: all that is there goes up.
    uploadDeadline_ = !drewWhole_ ? 1e300 : emscripten_get_now() + (missing_ > 0 ? kUploadMsWhileWaiting : kUploadMsPerFrame);
    for (size_t i = 0; i < textures_.size(); ++i) {
        if (!(i < wanted.size() && wanted[i]) || sizes_[i].first > 0) continue;
        const eng::Image& known = (*atlases_)[i];
        // (the glyphs' coverage is one byte a pixel in either form)
        const long long bytes = (known.coverage ? 1 : perPixel) * known.width * known.height;
        const bool onDisplay = i < drawn_.size() && drawn_[i];
        if (!onDisplay && asked_[i] != kWanted && held + bytes > kAheadBudgetBytes) {
            if (asked_[i] == kNotAsked) {
                asked_[i] = kPrefetched;
                qb_prefetch_atlas(static_cast<int>(i));
            }
            continue;
        }
        held += bytes;
        if (asked_[i] != kWanted) {
            asked_[i] = kWanted;
            qb_want_atlas(static_cast<int>(i), 0);
        } else if ((bandsThisFrame_ == 0 || emscripten_get_now() < uploadDeadline_) && (onDisplay || missing_ == 0) &&
                   qb_atlas_state(static_cast<int>(i)) == 1) {
            // (the bands go to what the screen on display lacks, if it lacks anything)
            uploadBands(i);
        }
    }
}

bool WebGLRenderer::uploadsPending() const {
    for (size_t i = 0; i < asked_.size(); ++i)
        if (asked_[i] == kWanted && sizes_[i].first <= 0) return true;
    return false;
}

std::vector<int> WebGLRenderer::drawnAtlases() const {
    std::vector<int> out;
    for (size_t i = 0; i < drawn_.size(); ++i)
        if (drawn_[i]) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> WebGLRenderer::residentAtlases() const {
    std::vector<int> out;
    for (size_t i = 0; i < sizes_.size(); ++i)
        if (sizes_[i].first > 0) out.push_back(static_cast<int>(i));
    return out;
}

long long WebGLRenderer::residentBytes() const {
    long long bytes = 0;
    for (long long b : bytes_) bytes += b;
    return bytes;
}

void WebGLRenderer::restore() {
    program_ = vbo_ = ibo_ = 0;
    textures_.clear();
    if (context_ <= 0) return;
    emscripten_webgl_make_context_current(context_);
    if (!setUp()) return;
    // The page's pictures went with the context's textures: every atlas is asked for again.
    for (size_t i = 0; atlases_ && i < atlases_->size(); ++i) qb_drop_atlas(static_cast<int>(i));
    upload();
}

void WebGLRenderer::setView(int pixelWidth, int pixelHeight, const StageFit& fitInPixels) {
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
    fit_ = fitInPixels;
}

void WebGLRenderer::flush() {
    if (!vertices_.empty()) {
        const size_t quads = vertices_.size() / (4 * kFloatsPerVertex);
        for (size_t k = 0; k < batchAtlases_.size(); ++k) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(k));
            glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(batchAtlases_[k])]);
        }
        // (uploads bind on unit 0, as everything outside a batch does)
        glActiveTexture(GL_TEXTURE0);
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertices_.size() * sizeof(float), vertices_.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
        vertices_.clear();
        ++batches_;
    }
    batchAtlases_.clear();
}

void WebGLRenderer::drawFrame(const std::vector<eng::DrawCommand>& commands, uint32_t clearColor) {
    quads_ = batches_ = 0;
    if (!ok() || emscripten_is_webgl_context_lost(context_)) return;
    emscripten_webgl_make_context_current(context_);

    // Every atlas the frame draws from: taken from the page if it has it, decoded here from its
    // file if it must. While one is still on its way nothing is drawn, so the canvas keeps the
    // last whole frame (the game waits meanwhile).
    missing_ = 0;
    std::vector<bool> checked(textures_.size(), false);
    for (const eng::DrawCommand& cmd : commands) {
        if (cmd.atlas < 0 || cmd.atlas >= static_cast<int>(textures_.size())) continue;
        const size_t a = static_cast<size_t>(cmd.atlas);
        if (checked[a]) continue;
        checked[a] = true;
        if (sizes_[a].first <= 0 && !bringIn(a, true)) ++missing_;
    }
    drawn_ = std::move(checked);
    if (missing_ > 0) return;
    drewWhole_ = true;

    // The clear colour on the stage and, a shade darker, beside it under the margins' picture.
    const float cr = ((clearColor >> 16) & 0xff) / 255.f, cg = ((clearColor >> 8) & 0xff) / 255.f,
                cb = (clearColor & 0xff) / 255.f, shade = static_cast<float>(kMarginShade);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    glClearColor(cr * shade, cg * shade, cb * shade, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const int vx = static_cast<int>(fit_.x + 0.5), vw = static_cast<int>(eng::Runtime::kStageWidth * fit_.sx + 0.5);
    const int vh = static_cast<int>(eng::Runtime::kStageHeight * fit_.sy + 0.5);
    const int vy = pixelHeight_ - static_cast<int>(fit_.y + 0.5) - vh;   // GL counts from the bottom
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    // The stage's part of the canvas (all of it when the stage overflows, as with no-border).
    const int sx0 = std::max(vx, 0), sy0 = std::max(vy, 0);
    const int sx1 = std::min(vx + vw, pixelWidth_), sy1 = std::min(vy + vh, pixelHeight_);
    glScissor(sx0, sy0, std::max(sx1 - sx0, 0), std::max(sy1 - sy0, 0));
    glClearColor(cr, cg, cb, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glActiveTexture(GL_TEXTURE0);
    drawCommands(commands, nullptr, 1);

    // Beside the stage: its edge strips mirrored and stretched, drawn over the whole canvas, of
    // the room behind the scene only (never of what stands at the stage's edge).
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    const auto& behind = eng::backdropOf(commands, behind_);
    for (const Margin& m : margins(fit_, pixelWidth_, pixelHeight_)) {
        const int x0 = static_cast<int>(m.x + 0.5), x1 = static_cast<int>(m.x + m.w + 0.5);
        const int y0 = static_cast<int>(m.y + 0.5), y1 = static_cast<int>(m.y + m.h + 0.5);
        glScissor(x0, pixelHeight_ - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        drawCommands(behind, &m, shade);
    }
}

void WebGLRenderer::drawCommands(const std::vector<eng::DrawCommand>& commands, const Margin* band, float shade) {
    // On a band, positions go to canvas pixels through its stretch, then to the units the shader
    // spreads over the whole canvas; quads wholly outside the band's strip are skipped.
    const double toUnitsX = eng::Runtime::kStageWidth / pixelWidth_, toUnitsY = eng::Runtime::kStageHeight / pixelHeight_;
    for (const eng::DrawCommand& cmd : commands) {
        if (cmd.atlas < 0 || cmd.atlas >= static_cast<int>(textures_.size())) continue;
        const auto [tw, th] = sizes_[static_cast<size_t>(cmd.atlas)];
        if (tw <= 0 || cmd.pw <= 0 || cmd.ph <= 0 || !(cmd.alpha > 0)) continue;
        const double cx[4] = {0, static_cast<double>(cmd.pw), static_cast<double>(cmd.pw), 0};
        const double cy[4] = {0, 0, static_cast<double>(cmd.ph), static_cast<double>(cmd.ph)};
        eng::Point p[4];
        for (int k = 0; k < 4; ++k) p[k] = cmd.matrix.apply({cx[k], cy[k]});
        if (band) {
            double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
            for (const auto& q : p) {
                x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
            }
            if (x1 < band->sx0 || x0 > band->sx0 + band->sw || y1 < band->sy0 || y0 > band->sy0 + band->sh) continue;
            for (auto& q : p) q = {band->fit.canvasX(q.x) * toUnitsX, band->fit.canvasY(q.y) * toUnitsY};
        }
        // A batch ends when it is full or a ninth texture comes; draw order stays as it is.
        auto unit = std::find(batchAtlases_.begin(), batchAtlases_.end(), cmd.atlas);
        if (vertices_.size() >= static_cast<size_t>(kMaxQuads) * 4 * kFloatsPerVertex ||
            (unit == batchAtlases_.end() && batchAtlases_.size() >= static_cast<size_t>(kTextureUnits))) {
            flush();
            unit = batchAtlases_.end();
        }
        if (unit == batchAtlases_.end()) unit = batchAtlases_.insert(batchAtlases_.end(), cmd.atlas);
        const float unitValue = static_cast<float>(unit - batchAtlases_.begin()) +
                                (coverage_[static_cast<size_t>(cmd.atlas)] ? kTextureUnits : 0);
        const float a = std::min(cmd.alpha, 1.0f) * ((cmd.tint >> 24) & 0xff) / 255.f;
        const float r = shade * a * ((cmd.tint >> 16) & 0xff) / 255.f, g = shade * a * ((cmd.tint >> 8) & 0xff) / 255.f,
                    b = shade * a * (cmd.tint & 0xff) / 255.f;
        for (int k = 0; k < 4; ++k) {
            vertices_.insert(vertices_.end(),
                             {static_cast<float>(p[k].x), static_cast<float>(p[k].y),
                              static_cast<float>((cmd.px + cx[k]) / tw), static_cast<float>((cmd.py + cy[k]) / th),
                              r, g, b, a, unitValue});
        }
        ++quads_;
    }
    flush();
}

}  // namespace web
