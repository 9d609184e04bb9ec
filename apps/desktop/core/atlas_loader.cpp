/*
 * Checks the art's description up front and decodes atlas pictures on worker threads. A request
 * enters `results_` and one of two queues; a worker takes the index, decodes with the lock
 * released and stores the outcome in the same entry, from which the caller collects it once.
 * `mutex_` guards the queues, the results and the workers' state, while the directory, the library
 * and `large_` are read without it. Along with the decoding, large pictures are measured for an
 * opaque inside that needs no blending.
 */
#include "atlas_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/image.h"
#include "engine/integrity.h"
#include "engine/library_io.h"

namespace desktop {
namespace {

constexpr size_t kMaxAtlasFileBytes = 512u << 20;
// Only pictures this large are worth measuring: one may be drawn without blending (a backdrop), or
// several together may hide the stage's clear colour (a background laid out of pieces).
constexpr int kLargePixels = 24 * 24;

bool opaqueRow(const eng::Image& img, int y, int x0, int x1) {
    const uint8_t* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x0) * 4 + 3;
    for (int x = x0; x < x1; ++x, p += 4)
        if (*p != 255) return false;
    return true;
}

bool opaqueColumn(const eng::Image& img, int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        if (img.pixels[(static_cast<size_t>(y) * img.width + x) * 4 + 3] != 255) return false;
    return true;
}

// The picture's rectangle with its see-through edges (an outline's soft rim, a padded border) cut
// away until what is left is opaque throughout; false when that is no longer large.
bool opaqueInside(const eng::Image& img, const std::array<int, 4>& r, std::array<int, 8>& out) {
    int x0 = r[0], y0 = r[1], x1 = r[0] + r[2], y1 = r[1] + r[3];
    if (x0 < 0 || y0 < 0 || x1 > img.width || y1 > img.height) return false;
    // A pass trims at most one line from each side. A 30x30 picture with a one-pixel soft rim
    // becomes 28x28 in the first pass, and the second finds nothing to cut; 784 pixels is over the
    // 576 of kLargePixels, so it counts. A 25x25 one shrinks to 23x23, 529 pixels, and is given
    // up.
    for (bool cut = true; cut && (x1 - x0) * (y1 - y0) >= kLargePixels;) {
        cut = false;
        if (!opaqueRow(img, y0, x0, x1)) ++y0, cut = true;
        if (!opaqueRow(img, y1 - 1, x0, x1)) --y1, cut = true;
        if (!opaqueColumn(img, x0, y0, y1)) ++x0, cut = true;
        if (!opaqueColumn(img, x1 - 1, y0, y1)) --x1, cut = true;
    }
    if ((x1 - x0) * (y1 - y0) < kLargePixels) return false;
    for (int y = y0; y < y1; ++y)
        if (!opaqueRow(img, y, x0, x1)) return false;   // a hole inside
    out = {r[0], r[1], r[2], r[3], x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

// The atlases are tested for presence alone, in index order up to the first that is missing or is
// no regular file; their contents are read and checked in load.
std::shared_ptr<eng::Library> readArtDescription(const std::string& dir, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!eng::readListedFile(dir, eng::kLibraryFile, kMaxAtlasFileBytes, bytes, error)) return nullptr;
    auto library = std::make_shared<eng::Library>();
    if (!eng::parseLibrary(bytes.data(), bytes.size(), *library, error)) {
        error = dir + "/" + eng::kLibraryFile + ": " + error;
        return nullptr;
    }
    for (size_t i = 0; i < library->atlases.size(); ++i) {
        const std::string path = dir + "/" + eng::atlasFileName(static_cast<int>(i));
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            error = "cannot open " + path + ": " + std::strerror(errno);
            return nullptr;
        }
        if (!S_ISREG(st.st_mode)) {
            error = "cannot read " + path + ": not a file";
            return nullptr;
        }
    }
    return library;
}

AtlasLoader::AtlasLoader(std::string dir, const eng::Library& library, int threads)
    : dir_(std::move(dir)), library_(library) {
    // `large_` has to be complete before the first thread starts, since load reads it without the
    // lock.
    for (const auto& [name, d] : library.drawings) {
        const eng::Sprite& s = d.sprite;
        if (s.atlas >= 0 && s.pw * s.ph >= kLargePixels) large_[s.atlas].push_back({s.px, s.py, s.pw, s.ph});
    }
    for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { work(); });
}

AtlasLoader::~AtlasLoader() {
    {
        // Set under the lock, so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up. Queued atlases are abandoned; one being decoded is finished
        // before its thread joins.
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

// Runs on workers and callers alike without the lock, so it must touch no member that changes
// after construction.
bool AtlasLoader::load(int index, DecodedAtlas& out, std::string& error) const {
    if (index < 0 || static_cast<size_t>(index) >= library_.atlases.size()) {
        error = "no atlas " + std::to_string(index) + " in the art library";
        return false;
    }
    const std::string name = eng::atlasFileName(index);
    std::vector<uint8_t> bytes;
    if (!eng::readListedFile(dir_, name, kMaxAtlasFileBytes, bytes, error)) return false;
    const eng::Image& known = library_.atlases[static_cast<size_t>(index)];
    // (a coverage atlas comes out as white RGBA: the renderer draws it like any other)
    if (!eng::decodeAtlas(bytes.data(), bytes.size(), known.coverage, out.image, error)) {
        error = dir_ + "/" + name + ": " + error;
        return false;
    }
    // The library's picture rectangles are in pixels of the size it states, so a file of another
    // size is refused and its picture dropped.
    if (out.image.width != known.width || out.image.height != known.height) {
        error = dir_ + "/" + name + ": " + std::to_string(out.image.width) + "x" + std::to_string(out.image.height) +
                ", the library says " + std::to_string(known.width) + "x" + std::to_string(known.height);
        out = DecodedAtlas{};
        return false;
    }
    out.opaque.clear();
    auto large = large_.find(index);
    if (large != large_.end())
        for (const auto& r : large->second) {
            std::array<int, 8> inside;
            if (opaqueInside(out.image, r, inside)) out.opaque.push_back(inside);
        }
    return true;
}

// An index already in `results_` is not queued twice. The one change a repeat can make is a
// promotion: want(4) followed by want(4, true) moves 4 from `later_` to the back of `queue_`,
// provided no worker has started it.
void AtlasLoader::want(int index, bool first) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (results_.count(index)) {
            auto later = std::find(later_.begin(), later_.end(), index);
            if (!first || later == later_.end()) return;
            later_.erase(later);
        } else {
            results_[index];
        }
        if (first) queue_.push_back(index);
        else later_.push_back(index);
    }
    wake_.notify_all();
}

// False also comes back for a decode that failed, then with its reason in `error`; while the atlas
// is not done, `error` is left as it was. A finished decode gives up its entry whether it worked
// or not, so the index can be wanted again.
bool AtlasLoader::take(int index, DecodedAtlas& out, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = results_.find(index);
    if (it == results_.end() || !it->second.done) return false;
    bool ok = it->second.ok;
    out = std::move(it->second.atlas);
    error = std::move(it->second.error);
    results_.erase(it);
    return ok;
}

bool AtlasLoader::done(int index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = results_.find(index);
    return it != results_.end() && it->second.done;
}

bool AtlasLoader::wait(int index, DecodedAtlas& out, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = results_.find(index);
    if (it != results_.end()) {
        // Not started yet: decoded here rather than behind the ones queued before it.
        auto queued = std::find(queue_.begin(), queue_.end(), index);
        auto later = std::find(later_.begin(), later_.end(), index);
        // An index in `results_` but in neither queue is with a worker or finished already.
        if (queued == queue_.end() && later == later_.end()) {
            finished_.wait(lock, [&] { return results_[index].done; });
            Result& r = results_[index];
            bool ok = r.ok;
            out = std::move(r.atlas);
            error = std::move(r.error);
            results_.erase(index);
            return ok;
        }
        if (queued != queue_.end()) queue_.erase(queued);
        else later_.erase(later);
        results_.erase(index);
    }
    lock.unlock();
    return load(index, out, error);
}

// An atlas already being decoded is not interrupted; with its entry gone, work drops the picture
// when it is ready.
void AtlasLoader::forget(int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_.erase(index);
    queue_.erase(std::remove(queue_.begin(), queue_.end(), index), queue_.end());
    later_.erase(std::remove(later_.begin(), later_.end(), index), later_.end());
}

std::vector<int> AtlasLoader::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> out;
    for (const auto& [index, r] : results_) out.push_back(index);
    return out;
}

void AtlasLoader::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A worker turns to `later_` when no other atlas from there is being decoded: with 5, 6
        // and 7 waiting in it, one thread takes 5 and the rest stay asleep. Quitting comes ahead
        // of queued work.
        wake_.wait(lock, [&] { return quit_ || !queue_.empty() || (!later_.empty() && laterUnderWay_ == 0); });
        if (quit_) return;
        const bool later = queue_.empty();
        int index = later ? later_.front() : queue_.front();
        if (later) {
            later_.pop_front();
            ++laterUnderWay_;
        } else {
            queue_.pop_front();
        }
        // The lock is let go for the decode, so want, take and forget need not wait for it; what
        // they may change meanwhile is why the entry is looked up afresh afterwards.
        lock.unlock();
        Result r;
        r.ok = load(index, r.atlas, r.error);
        r.done = true;
        lock.lock();
        if (later) --laterUnderWay_;
        // Still wanted (a wait may have decoded it meanwhile and taken it away).
        auto it = results_.find(index);
        if (it != results_.end() && !it->second.done) it->second = std::move(r);
        finished_.notify_all();
        // The place for a later atlas is free again, and sleeping workers have to test their
        // condition anew to use it.
        if (later) wake_.notify_all();
    }
}

}  // namespace desktop
