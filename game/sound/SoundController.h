// All music and effects of the game go through the one SoundController: at most one music track,
// always looped, and any number of effects, each on its own channel. Muting is master volume 0.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "game/sound/CustomSound.h"

namespace game {

// One row of the sound catalogue.
struct SoundEntry {
    const char* kind;         // "music" or "effect"
    int id;
    const char* identifier;   // "SOUND_CRY"
    const char* name;         // library sound, "CrySound"
    double gain;
    bool loop;
};

class SoundController {
public:
    static constexpr int MUSIC_WELCOME = 0;
    static constexpr int MUSIC_INGAME1 = 1;
    static constexpr int MUSIC_INGAME2 = 2;
    static constexpr int MUSIC_INGAME3 = 3;
    static constexpr int MUSIC_INGAME4 = 4;
    static constexpr int MUSIC_YOUWIN = 5;
    static constexpr int MUSIC_GAMEOVER = 6;

    static constexpr int SOUND_WATCH = 0;
    static constexpr int SOUND_TENSED = 1;
    static constexpr int SOUND_CRY = 2;
    // 3 has no sound
    static constexpr int SOUND_LAUGH = 4;
    static constexpr int SOUND_SOB = 5;
    static constexpr int SOUND_CLAP = 6;
    static constexpr int SOUND_NO = 7;
    static constexpr int SOUND_CLICK = 8;
    static constexpr int SOUND_DROP = 9;
    static constexpr int SOUND_BBYE = 10;
    static constexpr int SOUND_GBYE = 11;
    static constexpr int SOUND_CLOCK = 12;
    static constexpr int SOUND_SPOON = 13;
    static constexpr int SOUND_CUT = 14;
    static constexpr int SOUND_MOUTH = 15;
    static constexpr int SOUND_BYE = 16;
    static constexpr int SOUND_COOKIE = 17;
    static constexpr int SOUND_SHOUT = 18;
    static constexpr int SOUND_YES = 19;
    static constexpr int SOUND_HURRAY = 20;
    static constexpr int SOUND_THANKS = 21;
    static constexpr int SOUND_LOLLY = 22;
    static constexpr int SOUND_TOY = 23;
    static constexpr int SOUND_EAT = 24;
    static constexpr int SOUND_PRAYER = 25;
    static constexpr int SOUND_MOMNO = 26;
    static constexpr int SOUND_LOVEUMOM = 27;
    static constexpr int SOUND_BELL = 28;
    static constexpr int SOUND_WATERDROP = 29;
    static constexpr int SOUND_SOB1 = 30;
    static constexpr int SOUND_SOB2 = 31;
    static constexpr int SOUND_TENSED1 = 32;
    static constexpr int SOUND_TENSED2 = 33;
    static constexpr int SOUND_WATCH1 = 34;
    static constexpr int SOUND_WATCH2 = 35;
    static constexpr int SOUND_DRINK = 36;
    static constexpr int SOUND_DOOR = 37;
    static constexpr int SOUND_HORSE = 38;
    static constexpr int SOUND_DOORCLOSE = 39;
    static constexpr int SOUND_TALK = 40;
    static constexpr int SOUND_WAIT = 41;
    static constexpr int SOUND_OK = 42;
    static constexpr int SOUND_WELL = 43;
    static constexpr int SOUND_MOMWATCH = 44;
    static constexpr int SOUND_DONT = 45;
    static constexpr int SOUND_SEE = 46;
    static constexpr int SOUND_LOOK = 47;
    static constexpr int SOUND_PRAYTIME = 48;
    static constexpr int SOUND_LETSEAT = 49;
    static constexpr int SOUND_TURN = 50;
    static constexpr int SOUND_PROUD = 51;   // no sound

    // Builds every music track and effect of the catalogue on `device`, masters at 0.6.
    explicit SoundController(eng::AudioDevice& device);

    void playMusic(int id);
    void playSound(int id);
    void stopSound(int id);
    void stopAllSoundEffects();
    void setMusicVolume(int percentage);
    void setSoundVolume(int percentage);

    // Every music track and effect that has a sound, in identifier order, music first.
    static const std::vector<SoundEntry>& catalogue();
    // The catalogue row of a library sound ("CrySound"), if there is one.
    static const SoundEntry* lookup(const std::string& libraryName);

    // A channel of ours that the device is playing now, with the volume last applied to it.
    struct PlayingChannel {
        std::string kind;   // "music" / "effect"
        int id = 0;
        std::string name;
        bool loop = false;
        double volume = 0.0;
    };
    // The sounds whose channel `device` reports playing: music first, then effects by identifier.
    std::vector<PlayingChannel> playingChannels(const eng::AudioDevice& device) const;

    std::map<int, CustomSound> musics;
    std::map<int, CustomSound> sounds;
    int currentMusicIndex = -1;
    double musicMaster = 0.6;
    double soundMaster = 0.6;
};

}  // namespace game
