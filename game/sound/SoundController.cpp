/*
 * Builds one CustomSound per catalogue row, in a music table or an effect table, and plays them by
 * identifier. A start multiplies the table's master volume by the sound's own gain. The volume
 * setters store the master for later starts and also pass it to channels already open. Music has a
 * current track that must stop before another starts, while effects are independent of each other.
 */
#include "game/sound/SoundController.h"

#include <algorithm>
#include <cstring>

namespace game {

const std::vector<SoundEntry>& SoundController::catalogue() {
    // Built on the first call and kept until the program ends, so the row pointers from lookup()
    // stay valid. Identifiers are unique only within a kind: 0 is both MUSIC_WELCOME and
    // SOUND_WATCH. A gain may exceed 1: CuttingSound, with gain 3, starts at 1.8 under the initial
    // master of 0.6.
    static const std::vector<SoundEntry> entries = {
        {"music", MUSIC_WELCOME, "MUSIC_WELCOME", "WelcomeSound", 0.3, true},
        {"music", MUSIC_INGAME1, "MUSIC_INGAME1", "IngameSound1", 0.3, true},
        {"music", MUSIC_INGAME2, "MUSIC_INGAME2", "IngameSound2", 0.3, true},
        {"music", MUSIC_INGAME3, "MUSIC_INGAME3", "IngameSound3", 0.3, true},
        {"music", MUSIC_INGAME4, "MUSIC_INGAME4", "IngameSound4", 0.3, true},
        {"music", MUSIC_YOUWIN, "MUSIC_YOUWIN", "WinSound", 0.3, true},
        {"music", MUSIC_GAMEOVER, "MUSIC_GAMEOVER", "LoseSound", 0.3, true},

        {"effect", SOUND_WATCH, "SOUND_WATCH", "WatchSound", 1, false},
        {"effect", SOUND_TENSED, "SOUND_TENSED", "TensedSound", 1, false},
        {"effect", SOUND_CRY, "SOUND_CRY", "CrySound", 1, true},
        {"effect", SOUND_LAUGH, "SOUND_LAUGH", "LaughSound", 0.8, false},
        {"effect", SOUND_SOB, "SOUND_SOB", "SobSound", 1, true},
        {"effect", SOUND_CLAP, "SOUND_CLAP", "ClapSound", 0.8, true},
        {"effect", SOUND_NO, "SOUND_NO", "NoSound", 0.8, false},
        {"effect", SOUND_CLICK, "SOUND_CLICK", "ClickSound", 2, false},
        {"effect", SOUND_DROP, "SOUND_DROP", "DropSound", 1, false},
        {"effect", SOUND_BBYE, "SOUND_BBYE", "BoyByeSound", 1, false},
        {"effect", SOUND_GBYE, "SOUND_GBYE", "GirlByeSound", 1, false},
        {"effect", SOUND_CLOCK, "SOUND_CLOCK", "ClockSound", 1, true},
        {"effect", SOUND_SPOON, "SOUND_SPOON", "SpoonSound", 1, true},
        {"effect", SOUND_CUT, "SOUND_CUT", "CuttingSound", 3, true},
        {"effect", SOUND_MOUTH, "SOUND_MOUTH", "MouthSound", 1, false},
        {"effect", SOUND_BYE, "SOUND_BYE", "ByeSound", 1, false},
        {"effect", SOUND_COOKIE, "SOUND_COOKIE", "CookieSound", 1, false},
        {"effect", SOUND_SHOUT, "SOUND_SHOUT", "ShoutSound", 3, false},
        {"effect", SOUND_YES, "SOUND_YES", "YesSound", 1, false},
        {"effect", SOUND_HURRAY, "SOUND_HURRAY", "HurraySound", 1, true},
        {"effect", SOUND_THANKS, "SOUND_THANKS", "ThanksSound", 1, false},
        {"effect", SOUND_LOLLY, "SOUND_LOLLY", "LollySound", 1, false},
        {"effect", SOUND_TOY, "SOUND_TOY", "ToySound", 1, true},
        {"effect", SOUND_EAT, "SOUND_EAT", "EatSound", 1, true},
        {"effect", SOUND_PRAYER, "SOUND_PRAYER", "PrayerSound", 1, false},
        {"effect", SOUND_MOMNO, "SOUND_MOMNO", "MomNoSound", 3, false},
        {"effect", SOUND_LOVEUMOM, "SOUND_LOVEUMOM", "LoveYouMomSound", 3, false},
        {"effect", SOUND_BELL, "SOUND_BELL", "BellSound", 1, true},
        {"effect", SOUND_WATERDROP, "SOUND_WATERDROP", "WaterDropSound", 1, false},
        {"effect", SOUND_SOB1, "SOUND_SOB1", "SobbingSound1", 1, false},
        {"effect", SOUND_SOB2, "SOUND_SOB2", "SobbingSound2", 1, false},
        {"effect", SOUND_TENSED1, "SOUND_TENSED1", "TensedSound1", 1, false},
        {"effect", SOUND_TENSED2, "SOUND_TENSED2", "TensedSound2", 1, false},
        {"effect", SOUND_WATCH1, "SOUND_WATCH1", "WatchSound1", 1, false},
        {"effect", SOUND_WATCH2, "SOUND_WATCH2", "WatchSound2", 1, false},
        {"effect", SOUND_DRINK, "SOUND_DRINK", "DrinkSound", 1, true},
        {"effect", SOUND_DOOR, "SOUND_DOOR", "DoorSound", 1, false},
        {"effect", SOUND_HORSE, "SOUND_HORSE", "HorseSound", 0.5, false},
        {"effect", SOUND_DOORCLOSE, "SOUND_DOORCLOSE", "DoorClose", 1, false},
        {"effect", SOUND_TALK, "SOUND_TALK", "TalkSound", 1, false},
        {"effect", SOUND_WAIT, "SOUND_WAIT", "WaitSound", 3, false},
        {"effect", SOUND_OK, "SOUND_OK", "OkSound", 2, false},
        {"effect", SOUND_WELL, "SOUND_WELL", "WellDone", 3, false},
        {"effect", SOUND_MOMWATCH, "SOUND_MOMWATCH", "MomWatchSound", 3, false},
        {"effect", SOUND_DONT, "SOUND_DONT", "DontSound", 3, false},
        {"effect", SOUND_SEE, "SOUND_SEE", "SeeSound", 3, false},
        {"effect", SOUND_LOOK, "SOUND_LOOK", "LookSound", 3, false},
        {"effect", SOUND_PRAYTIME, "SOUND_PRAYTIME", "PrayertimeSound", 3, false},
        {"effect", SOUND_LETSEAT, "SOUND_LETSEAT", "LetseatSound", 3, false},
        {"effect", SOUND_TURN, "SOUND_TURN", "TurnSound", 3, false},
    };
    return entries;
}

// Matches the whole library name, not the identifier: "CrySound" finds its row, "SOUND_CRY" gives
// null.
const SoundEntry* SoundController::lookup(const std::string& libraryName) {
    for (const SoundEntry& e : catalogue())
        if (libraryName == e.name) return &e;
    return nullptr;
}

SoundController::SoundController(eng::AudioDevice& device) {
    // Music first, then effects, each in identifier order; nothing is built later.
    for (const SoundEntry& e : catalogue()) {
        // The kind is a C string, so its text has to be compared, not its address. Whatever is not
        // "music" lands among the effects.
        auto& table = std::strcmp(e.kind, "music") == 0 ? musics : sounds;
        // The sound is constructed inside the map and keeps a pointer to the device, which must
        // therefore outlive the controller. If two rows of one kind shared an identifier, the
        // first would keep its library sound but take the gain and loop of the second.
        CustomSound& sound = table.try_emplace(e.id, device, e.name).first->second;
        sound.setCustomVolume(e.gain);
        sound.setLoop(e.loop);
    }
}

void SoundController::playMusic(int id) {
    auto wanted = musics.find(id);
    if (currentMusicIndex != id) {
        auto current = musics.find(currentMusicIndex);
        if (current != musics.end()) current->second.stopSound();
    }
    // A current track whose channel has ended or been stopped is started again here.
    if (wanted != musics.end() && !(currentMusicIndex == id && wanted->second.isPlaying()))
        wanted->second.playSound(musicMaster);
    // An unknown identifier still becomes current, so the next request stops nothing twice.
    currentMusicIndex = id;
}

// Each effect has one channel: a repeated request restarts a one-shot but leaves a running loop
// alone. Under master 0 the effect still starts, silently, and can become audible if the volume is
// raised while it plays. Identifiers without a row, such as 3, do nothing.
void SoundController::playSound(int id) {
    auto it = sounds.find(id);
    if (it != sounds.end()) it->second.playSound(soundMaster);
}

void SoundController::stopSound(int id) {
    auto it = sounds.find(id);
    if (it != sounds.end()) it->second.stopSound();
}

// Music is untouched, and the effects can be played again afterwards.
void SoundController::stopAllSoundEffects() {
    for (auto& [id, sound] : sounds) sound.stopSound();
}

// Only the current track can need the change at once; others take the master when they start. The
// master is a fraction, but CustomSound::setVolume() wants the percentage and divides by 100
// itself: 80 gives master 0.8 and 80 * 0.3 / 100 = 0.24 on the channel. Volume 0 does not stop the
// track.
void SoundController::setMusicVolume(int percentage) {
    percentage = std::clamp(percentage, 0, 100);
    musicMaster = percentage / 100.0;
    auto current = musics.find(currentMusicIndex);
    if (current != musics.end()) current->second.setVolume(percentage);
}

void SoundController::setSoundVolume(int percentage) {
    // Only the lower end is bounded, so 150 gives a master of 1.5.
    percentage = std::max(percentage, 0);
    soundMaster = percentage / 100.0;
    // Effects that have no channel ignore this and use the new master at their next start.
    for (auto& [id, sound] : sounds) sound.setVolume(percentage);
}

std::vector<SoundController::PlayingChannel> SoundController::playingChannels(
    const eng::AudioDevice& device) const {
    // A one-shot keeps its channel after playing out, so having a channel is not enough and the
    // device is asked too. It should be the device the controller was built on, as the channel
    // numbers come from there. Muted sounds are listed as well, with volume 0.
    std::vector<PlayingChannel> out;
    auto collect = [&](const char* kind, const std::map<int, CustomSound>& table) {
        for (const auto& [id, sound] : table) {
            if (sound._channel && device.isPlaying(*sound._channel))
                out.push_back({kind, id, sound.name, sound.isLooping, sound._transform.volume});
        }
    };
    collect("music", musics);
    collect("effect", sounds);
    return out;
}

}  // namespace game
