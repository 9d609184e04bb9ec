#!/bin/sh
# Regenerates the game's sound library: assets/sound/rendered/<LibraryName>.ogg and the level
# figures in assets/sound/levels.md.
#
#   tools/sound/regenerate.sh            render everything (about half a minute)
#   tools/sound/regenerate.sh CrySound   render only the named library sounds
#
# Not part of the normal build: the rendered files are committed. This needs heavy tools
# (the General MIDI soundfont, fluidsynth, Festival and two of its voices, espeak-ng, sox,
# vorbis-tools, numpy and scipy);
# when one is missing it is installed with apt-get (Debian packages only).
# Sources: assets/sound/src/scores.py (the music), assets/sound/src/library.py (effects and
# voices); the renderers live in tools/sound/quoby_sound/.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

need=""
command -v fluidsynth >/dev/null 2>&1 || need="$need fluidsynth"
[ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ] || need="$need fluid-soundfont-gm"
command -v festival >/dev/null 2>&1 || need="$need festival"
[ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ] || need="$need festvox-us-slt-hts"
[ -d /usr/share/festival/voices/english/kal_diphone ] || need="$need festvox-kallpc16k"
command -v espeak-ng >/dev/null 2>&1 || need="$need espeak-ng"
command -v sox >/dev/null 2>&1 || need="$need sox libsox-fmt-all"
command -v oggenc >/dev/null 2>&1 || need="$need vorbis-tools"
/usr/bin/python3 -c "import numpy" >/dev/null 2>&1 || need="$need python3-numpy"
/usr/bin/python3 -c "import scipy.signal, scipy.ndimage" >/dev/null 2>&1 || need="$need python3-scipy"
if [ -n "$need" ]; then
    echo "installing:$need"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q $need
fi

# Library names are passed as data (argv), never through a shell.
cd "$here"
if [ "$#" -gt 0 ]; then
    exec /usr/bin/python3 -m quoby_sound.build --root "$root" --only "$@"
fi
exec /usr/bin/python3 -m quoby_sound.build --root "$root" --figures "$root/assets/sound/levels.md"
