/*
 * Connects the engine's audio, browser, dialog, system, pointer and network services to the
 * JavaScript of the page. The EM_JS functions at the top are the calls out; the classes below add
 * the state and checks around them. Sound takes the longest path: load gives a name its handle,
 * the file's bytes arrive later through deliver or hold, and work checks and opens the queued ones
 * before giving the remaining time to the decoder. Decoded samples return to the page through the
 * callbacks set up in the WebAudio constructor.
 */
#include "web_platform.h"

#include "link_check.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>

#include "engine/integrity.h"
#include "engine/sound_file.h"

// Calls into the page's bridge (shell/bridge.js and shell/audio.js, reached as Module.quoby).
EM_JS(int, qb_audio_has, (const char* name), { return Module.quoby.audio.has(UTF8ToString(name)) ? 1 : 0; });
EM_JS(void, qb_audio_register, (int handle, const char* name),
      { Module.quoby.audio.register(handle, UTF8ToString(name)); });
EM_JS(int, qb_audio_start, (int handle, int repeats, double volume),
      { return Module.quoby.audio.start(handle, repeats, volume); });
EM_JS(void, qb_audio_stop, (int channel), { Module.quoby.audio.stop(channel); });
EM_JS(void, qb_audio_set_volume, (int channel, double volume), { Module.quoby.audio.setVolume(channel, volume); });
EM_JS(int, qb_audio_is_playing, (int channel), { return Module.quoby.audio.isPlaying(channel) ? 1 : 0; });
EM_JS(void, qb_audio_set_global, (double volume), { Module.quoby.audio.setGlobalVolume(volume); });
EM_JS(void, qb_audio_begin, (int handle, int channels, int frames, int rate),
      { Module.quoby.audio.begin(handle, channels, frames, rate); });
// The pointers are byte addresses and HEAPF32 is indexed by float, hence the shift: address 4096
// is element 1024. The planes are views of the program's memory, not copies, so the page must copy
// what it keeps before returning. The right pointer is null for mono and is used only when there
// are two channels.
EM_JS(void, qb_audio_stretch, (int handle, const float* left, const float* right, int channels, int offset, int count), {
    const planes = [HEAPF32.subarray(left >> 2, (left >> 2) + count)];
    if (channels > 1) planes.push(HEAPF32.subarray(right >> 2, (right >> 2) + count));
    Module.quoby.audio.stretch(handle, planes, offset);
});
EM_JS(void, qb_audio_end, (int handle, int frames), { Module.quoby.audio.end(handle, frames); });
EM_JS(void, qb_audio_failed, (int handle, const char* error),
      { Module.quoby.audio.fail(handle, UTF8ToString(error)); });
EM_JS(int, qb_stream_wanted, (int channel), { return Module.quoby.audio.wanted(channel); });
// Views again, valid only during the call. The count is not passed on because the length of each
// plane already carries it.
EM_JS(void, qb_streamed, (int channel, const float* left, const float* right, int channels, int rate, int count, int pass,
                          int offset), {
    const planes = [HEAPF32.subarray(left >> 2, (left >> 2) + count)];
    if (channels > 1) planes.push(HEAPF32.subarray(right >> 2, (right >> 2) + count));
    Module.quoby.audio.streamed(channel, planes, rate, pass, offset);
});
EM_JS(void, qb_stream_ended, (int channel), { Module.quoby.audio.streamEnded(channel); });
EM_JS(void, qb_stream_failed, (int channel, const char* error),
      { Module.quoby.audio.streamFailed(channel, UTF8ToString(error)); });
EM_JS(void, qb_open_url, (const char* url), { Module.quoby.openUrl(UTF8ToString(url)); });
// Returns nothing: the choice comes back later through WebDialogs::answer with the same token.
EM_JS(void, qb_confirm, (int token, const char* title, const char* message, int buttons), {
    Module.quoby.confirm(token, UTF8ToString(title), UTF8ToString(message), buttons);
});
// iPads since iPadOS 13 call themselves a Mac; a Mac with a touch screen is one of them.
EM_JS(char*, qb_user_agent, (), {
    let ua = navigator.userAgent || "";
    if (/Macintosh/.test(ua) && !/iPad/.test(ua) && navigator.maxTouchPoints > 1) ua = "iPad; " + ua;
    return allocateUTF8(ua);
});
// The string is allocated on the program's heap and belongs to the caller, which frees it through
// takeString.
EM_JS(char*, qb_language, (), { return allocateUTF8(navigator.language || "en"); });
// The browser reports CSS pixels, so they are scaled to device pixels: a width of 390 at a ratio
// of 3 gives 1170.
EM_JS(int, qb_screen_size, (int vertical), {
    const dpr = window.devicePixelRatio || 1;
    return Math.round((vertical ? screen.height : screen.width) * dpr);
});
// Packs the date into one integer, as year, two digits of month and two of day, so that a single
// call returns all three and they cannot come from different moments. JavaScript counts months
// from 0, hence the + 1.
EM_JS(int, qb_date, (int utc), {
    const d = new Date();
    return utc ? d.getUTCFullYear() * 10000 + (d.getUTCMonth() + 1) * 100 + d.getUTCDate()
               : d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
});
EM_JS(void, qb_set_cursor, (int visible, int hand), { Module.quoby.setCursor(!!visible, !!hand); });
// Only an explicit false means offline; a browser that does not say counts as online.
EM_JS(int, qb_online, (), { return navigator.onLine === false ? 0 : 1; });

namespace web {
namespace {

// Takes ownership of a string allocated by the JavaScript side: copies it, then frees it. Null
// gives an empty string.
std::string takeString(char* s) {
    std::string out = s ? s : "";
    free(s);
    return out;
}

// Undoes the packing of qb_date: a number ending in 0309 gives month 3 and day 9.
eng::Date dateOf(int ymd) { return {ymd / 10000, (ymd / 100) % 100, ymd % 100}; }

}  // namespace

eng::SoundHandle WebAudio::load(const std::string& name) {
    auto it = handles_.find(name);
    if (it != handles_.end()) return it->second;
    // A missing sound is not remembered, so a later load of the same name asks the page again.
    if (!qb_audio_has(name.c_str())) return -1;
    // Handles are numbered 0, 1, 2 in order of loading. The range check in start depends on this
    // numbering having no gaps.
    eng::SoundHandle h = static_cast<eng::SoundHandle>(handles_.size());
    handles_[name] = h;
    qb_audio_register(h, name.c_str());
    return h;
}

std::optional<eng::ChannelId> WebAudio::start(eng::SoundHandle sound, int repeats, double volume) {
    if (sound < 0 || sound >= static_cast<int>(handles_.size())) return std::nullopt;
    int channel = qb_audio_start(sound, std::max(repeats, 1), volume);
    // The page's channel numbers start at 1; 0 or less means that nothing was started.
    if (channel <= 0) return std::nullopt;
    return channel;
}

void WebAudio::stop(eng::ChannelId channel) { qb_audio_stop(channel); }
void WebAudio::setVolume(eng::ChannelId channel, double volume) { qb_audio_set_volume(channel, volume); }
bool WebAudio::isPlaying(eng::ChannelId channel) const { return qb_audio_is_playing(channel) != 0; }

void WebAudio::setGlobalVolume(double volume) {
    global_ = std::clamp(volume, 0.0, 1.0);
    qb_audio_set_global(global_);
}

// The callbacks are matched to the fields of Sink by position alone. Some have the same signature,
// such as the two that report errors, so swapping them would still compile.
WebAudio::WebAudio()
    : decoder_(SliceDecoder::Sink{
          [](int handle, int channels, int frames, int rate) { qb_audio_begin(handle, channels, frames, rate); },
          [](int handle, const float* const* planes, int channels, int offset, int count) {
              qb_audio_stretch(handle, planes[0], channels > 1 ? planes[1] : nullptr, channels, offset, count);
          },
          [](int handle, int frames) { qb_audio_end(handle, frames); },
          [](int handle, const std::string& error) { qb_audio_failed(handle, error.c_str()); },
          [](int channel) { return qb_stream_wanted(channel); },
          [](int channel, const float* const* planes, int channels, int rate, int count, int pass, int offset) {
              qb_streamed(channel, planes[0], channels > 1 ? planes[1] : nullptr, channels, rate, count, pass, offset);
          },
          [](int channel) { qb_stream_ended(channel); },
          [](int channel, const std::string& error) { qb_stream_failed(channel, error.c_str()); }}) {}

// The map is keyed by name, so the handle is searched for to get the name back; a sound loaded as
// "jump" is looked up as "jump.ogg". When a digest is given, the check uses it with the size; when
// it is empty, the check gets the bytes.
bool WebAudio::listed(eng::SoundHandle sound, const uint8_t* data, size_t size, const std::string& sha256,
                      std::string& error) const {
    for (const auto& [name, handle] : handles_) {
        if (handle != sound) continue;
        return sha256.empty() ? eng::checkListed("/assets/sound", name + ".ogg", data, size, error)
                              : eng::checkListedDigest("/assets/sound", name + ".ogg", size, sha256, error);
    }
    return true;   // not one the game loaded (the page's tests register their own): the decoder's checks only
}

bool WebAudio::hold(eng::SoundHandle sound, const uint8_t* data, size_t size, const std::string& sha256,
                    std::string& error) {
    // The order matters: a file that fails the list check is never opened by the decoder.
    return listed(sound, data, size, sha256, error) && decoder_.hold(sound, data, size, error);
}

bool WebAudio::deliver(eng::SoundHandle sound, const uint8_t* data, size_t size, Need need, const std::string& sha256,
                       std::string& error) {
    if (size == 0) {
        error = "empty sound file";
        return false;
    }
    // The bytes are copied because they wait here until a later work call. True means only that
    // the file was queued; a fault found afterwards reaches the page through qb_audio_failed.
    queue({sound, std::vector<uint8_t>(data, data + size), need, sha256});
    return true;
}

// Keeps delivered_ sorted with the greatest need first and equal needs in order of arrival. With
// needs 2, 2 and 1 waiting, a new 2 goes in third, before the 1.
void WebAudio::queue(Delivered d) {
    auto at = delivered_.begin();
    while (at != delivered_.end() && at->need >= d.need) ++at;
    delivered_.insert(at, std::move(d));
}

void WebAudio::hurry(eng::SoundHandle sound, Need need) {
    for (auto it = delivered_.begin(); it != delivered_.end(); ++it) {
        if (it->sound != sound) continue;
        // A need is only ever raised, so a weaker request cannot push back a sound that something
        // already waits for.
        if (need <= it->need) return;
        // Taken out and queued afresh so that the order by need holds. The iterator is not used
        // after the erase, which invalidates it.
        Delivered d = std::move(*it);
        delivered_.erase(it);
        d.need = need;
        queue(std::move(d));
        return;
    }
    // The file is no longer waiting to be opened, so it may be among the decoder's jobs. Neither
    // call decodes anything here, and a handle the decoder does not know is ignored.
    if (need == Need::Now) decoder_.urge(sound);
    else decoder_.hurry(sound, false);
}

// A sound can be waited for in two places, before its file is opened and after, and both have to
// count.
bool WebAudio::oneShotWaits() const {
    return decoder_.oneShotWaits() ||
           std::any_of(delivered_.begin(), delivered_.end(), [](const Delivered& d) { return d.need == Need::Now; });
}

void WebAudio::work(double budgetMs) {
    const double until = emscripten_get_now() + budgetMs;
    // At least one file a frame is opened, however little time there is.
    while (!delivered_.empty()) {
        // Moved out and erased before anything is reported, so the page is not called while a
        // finished entry still stands in the queue.
        Delivered d = std::move(delivered_.front());
        delivered_.erase(delivered_.begin());
        std::string error;
        // Only what the build made reaches the decoder.
        if (!listed(d.sound, d.bytes.data(), d.bytes.size(), d.sha256, error) ||
            !decoder_.add(d.sound, d.bytes.data(), d.bytes.size(), d.need != Need::Later, error)) {
            qb_audio_failed(d.sound, (error.empty() ? std::string("sound file cannot be read") : error).c_str());
        } else if (d.need == Need::Now) {
            // The add above placed it behind the sounds already urged; this marks it urged as well
            // and moves it to the very front.
            decoder_.urge(d.sound);
        }
        // Checked only after a file is handled. With a budget of 4 ms and an opening that takes 5,
        // this returns and decoding waits for another call.
        if (emscripten_get_now() >= until) return;
    }
    // Only what the openings left is passed on: 3 ms spent out of 8 leaves 5. If nothing is left,
    // the decoder finds its time already over and does no work.
    decoder_.work(until - emscripten_get_now());
}

bool isOpenableUrl(const std::string& address) { return app::isOpenableAddress(address, true); }

bool WebBrowser::openUrl(const std::string& address) {
    if (!isOpenableUrl(address)) return false;
    qb_open_url(address.c_str());
    return true;   // with noopener the browser tells nothing back
}

void WebDialogs::showChoice(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons, std::function<void(int)> answer) {
    int token = next_++;
    // Stored before the page is called, so that an answer is matched even if it arrives during
    // that call. Only the number of buttons is sent, not their labels.
    pending_[token] = std::move(answer);
    qb_confirm(token, title.c_str(), message.c_str(), static_cast<int>(buttons.size()));
}

void WebDialogs::answer(int token, int button) {
    auto it = pending_.find(token);
    // An unknown token, or a second answer to the same question, is ignored.
    if (it == pending_.end()) return;
    auto fn = std::move(it->second);
    // Removed before the handler runs, so the handler can open another dialog without meeting its
    // own entry.
    pending_.erase(it);
    if (fn) fn(button);
}

std::string WebSystemInfo::systemString() const { return takeString(qb_user_agent()); }
int WebSystemInfo::screenWidth() const { return qb_screen_size(0); }
int WebSystemInfo::screenHeight() const { return qb_screen_size(1); }
std::string WebSystemInfo::language() const { return takeString(qb_language()); }
eng::Date WebSystemInfo::localDate() const { return dateOf(qb_date(0)); }
eng::Date WebSystemInfo::utcDate() const { return dateOf(qb_date(1)); }

// The page takes visibility and shape together, so each setter stores its own half and sends both.
void WebApp::setSystemPointerVisible(bool visible) {
    cursorVisible_ = visible;
    qb_set_cursor(cursorVisible_, cursorHand_);
}

void WebApp::setButtonCursor(bool hand) {
    cursorHand_ = hand;
    qb_set_cursor(cursorVisible_, cursorHand_);
}

// The address to watch is ignored, since the browser reports only its connection as a whole.
void WebNetwork::watch(const std::string&, std::function<void(bool)> onChange) {
    if (onChange) listeners_.push_back(std::move(onChange));
}

bool WebNetwork::reachable() const { return qb_online() != 0; }

void WebNetwork::changed(bool reachable) {
    // Works on a copy, because a listener that calls watch could make the vector reallocate during
    // the loop. A listener added that way first hears of the next change.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn(reachable);
}

}  // namespace web
