#include "atlas_loader.h"

#include <algorithm>

#include "engine/atlas_use.h"

namespace desktop {

AtlasLoader::AtlasLoader(std::string dir, const eng::Library& library)
    : dir_(std::move(dir)), library_(library), thread_([this] { work(); }) {}

AtlasLoader::~AtlasLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AtlasLoader::want(int index) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (results_.count(index)) return;
        results_[index];
        queue_.push_back(index);
    }
    wake_.notify_one();
}

bool AtlasLoader::take(int index, eng::Image& out, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = results_.find(index);
    if (it == results_.end() || !it->second.done) return false;
    bool ok = it->second.ok;
    out = std::move(it->second.image);
    error = std::move(it->second.error);
    results_.erase(it);
    return ok;
}

bool AtlasLoader::wait(int index, eng::Image& out, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = results_.find(index);
    if (it != results_.end()) {
        // Not started yet: decoded here rather than behind the ones queued before it.
        auto queued = std::find(queue_.begin(), queue_.end(), index);
        if (queued == queue_.end()) {
            finished_.wait(lock, [&] { return results_[index].done; });
            Result& r = results_[index];
            bool ok = r.ok;
            out = std::move(r.image);
            error = std::move(r.error);
            results_.erase(index);
            return ok;
        }
        queue_.erase(queued);
        results_.erase(index);
    }
    lock.unlock();
    return eng::loadAtlas(dir_, library_, index, out, error);
}

void AtlasLoader::forget(int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_.erase(index);
    queue_.erase(std::remove(queue_.begin(), queue_.end(), index), queue_.end());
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
        wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
        if (quit_) return;
        int index = queue_.front();
        queue_.pop_front();
        lock.unlock();
        Result r;
        r.ok = eng::loadAtlas(dir_, library_, index, r.image, r.error);
        r.done = true;
        lock.lock();
        // Still wanted (a wait may have decoded it meanwhile and taken it away).
        auto it = results_.find(index);
        if (it != results_.end() && !it->second.done) it->second = std::move(r);
        finished_.notify_all();
    }
}

}  // namespace desktop
