"""The seven music tracks of Quoby's Supper, written as scores.

Melodies are scale degrees of the key ('1' the key note, '8' an octave up, '#4' raised) with a
duration in beats after the colon (default 1); 'r' is a rest. A section's `harmony`
instrument sings along a diatonic third below the tune. Each bar carries one chord (roman
numerals). Every piece is a loop: its last bar leads back into its first.
GM programs: 0 piano, 8 celesta, 9 glockenspiel, 10 music box, 11 vibraphone, 12 marimba,
13 xylophone, 24 nylon guitar, 32 acoustic bass, 33 finger bass, 45 pizzicato strings, 46 harp,
48/49 strings, 56 trumpet, 58 tuba, 60 french horn, 61 brass section, 70 bassoon, 71 clarinet,
72 piccolo, 73 flute, 68 oboe.
"""
from quoby_sound.music import Piece, Section

C, D, E, F, G, A, Bb = 0, 2, 4, 5, 7, 9, 10

# Title: bright and bouncy, glockenspiel and flute over harp and pizzicato bass.
_welcome_a_chords = ["I", "IV", "V", "I", "vi", "IV", "V7", "I"]
_welcome_a = ["1:0.5 3:0.5 5 5:0.5 6:0.5 5", "6:0.5 8:0.5 6 5 3", "2:0.5 3:0.5 4 5 7", "8 5 3:2",
              "6:0.5 6:0.5 8 6 3", "4:0.5 4:0.5 6 4 1", "2 5 4:0.5 3:0.5 2", "1:3 r"]
_welcome_b_chords = ["ii", "V", "I", "vi", "ii", "V", "IV", "V7"]
_welcome_b = ["2:1.5 3:0.5 4 2", "7:1.5 6:0.5 5:2", "3:1.5 4:0.5 5 8", "6:2 5 3",
              "2:0.5 3:0.5 4:0.5 5:0.5 6 4", "5 7 9:2", "8:0.5 7:0.5 6 5 4", "5:2 2 r"]
WELCOME = Piece(
    "WelcomeSound", bpm=116, beats=4, key=F, scale="major", accomp_program=46, bass_program=45,
    melody_octave=4,
    description="title theme: glockenspiel and flute, harp, pizzicato bass, shaker",
    sections=[
        Section(_welcome_a_chords, _welcome_a, [9], accomp="arp", drums="shaker"),
        Section(_welcome_b_chords, _welcome_b, [73], accomp="pop", drums="shaker", pad=48),
        Section(_welcome_a_chords, _welcome_a, [9, 73], accomp="arp", drums="light", harmony=71),
    ])

# Level 1, the playroom: playful march, xylophone and music box, piano, bass.
_p1_a_chords = ["I", "I", "IV", "I", "ii", "V", "I", "V"]
_p1_a = ["5:0.5 5:0.5 6:0.5 5:0.5 8 5", "3:0.5 3:0.5 4:0.5 3:0.5 1 3", "4:0.5 4:0.5 6:0.5 4:0.5 8 6",
         "5 3 1:2", "2:0.5 3:0.5 4 6 4", "5:0.5 4:0.5 2 7 5", "8:0.5 7:0.5 6:0.5 5:0.5 3 1", "2 5 7 5"]
_p1_b_chords = ["vi", "IV", "I", "V", "vi", "ii", "V", "V7"]
_p1_b = ["6:1.5 5:0.5 6 8", "8:1.5 6:0.5 4 6", "5:1.5 3:0.5 5 8", "7:2 5:2",
         "6:0.5 7:0.5 8 10 8", "9:0.5 8:0.5 6 4 2", "5 7 9 7", "5:2 4 2"]
INGAME1 = Piece(
    "IngameSound1", bpm=126, beats=4, key=C, scale="major", accomp_program=0, bass_program=32,
    melody_octave=4,
    description="playroom: xylophone and music box, piano, acoustic bass, light drums",
    sections=[
        Section(_p1_a_chords, _p1_a, [13], accomp="march", drums="light"),
        Section(_p1_b_chords, _p1_b, [10], accomp="pop", drums="light"),
        Section(_p1_a_chords, _p1_a, [13, 10], accomp="march", drums="light", harmony=12),
    ])

# Level 2, laying the table: a little waltz, flute and clarinet, pizzicato, tuba.
_p2_a_chords = ["I", "IV", "V", "I", "I", "IV", "V7", "I"]
_p2_a = ["3 5 8", "6:2 4", "5 7 9", "8:2 r", "3:0.5 4:0.5 5 8", "8:0.5 7:0.5 6 4", "5 4 2", "1:2 r"]
_p2_b_chords = ["vi", "ii", "V", "I", "vi", "ii", "V", "V7"]
_p2_b = ["6:2 8", "9:2 6", "7 9 12", "10:2 8", "6:0.5 7:0.5 8 10", "9:0.5 8:0.5 6 4", "5 7 9", "9 7 5"]
INGAME2 = Piece(
    "IngameSound2", bpm=150, beats=3, key=G, scale="major", accomp_program=45, bass_program=58,
    melody_octave=4,
    description="laying the table: waltz, flute then clarinet and glockenspiel, pizzicato, tuba",
    sections=[
        Section(_p2_a_chords, _p2_a, [73], accomp="waltz", drums="waltz"),
        Section(_p2_b_chords, _p2_b, [71], accomp="waltz", drums="waltz"),
        Section(_p2_a_chords, _p2_a, [71, 9], accomp="waltz", drums="waltz"),
        Section(_p2_b_chords, _p2_b, [73], accomp="waltz", drums="waltz", pad=49),
    ])

# Level 3, the meal: calm and warm, clarinet over nylon guitar and bass.
_p3_a_chords = ["I", "vi", "IV", "V", "I", "vi", "ii", "V"]
_p3_a = ["3:1.5 2:0.5 1 3", "6:2 5 3", "4:1.5 5:0.5 6 8", "7:2 5:2",
         "8:1.5 7:0.5 8 10", "9:1.5 8:0.5 6:2", "5:0.5 6:0.5 5:0.5 4:0.5 2 6", "5:3 r"]
_p3_b_chords = ["IV", "I", "IV", "V", "IV", "I", "ii", "V7"]
_p3_b = ["8:1.5 6:0.5 4 6", "5:1.5 3:0.5 1 3", "4:0.5 5:0.5 6 8 6", "5:2 7:2",
         "8:0.5 8:0.5 6 4 6", "5 3 5 8", "9:1.5 8:0.5 6 9", "7:2 5 4"]
INGAME3 = Piece(
    "IngameSound3", bpm=92, beats=4, key=D, scale="major", accomp_program=24, bass_program=32,
    description="the meal: clarinet and oboe, nylon guitar, acoustic bass, soft shaker",
    sections=[
        Section(_p3_a_chords, _p3_a, [71], accomp="arp", drums="brush"),
        Section(_p3_b_chords, _p3_b, [68], accomp="arp", drums="brush", pad=48),
        Section(_p3_a_chords, _p3_a, [73], accomp="arp", drums="brush", harmony=71),
    ])

# Level 4, clearing the table: easy swing of vibraphone and marimba, bassoon bass.
_p4_a_chords = ["I", "iii", "IV", "I", "vi", "ii", "V", "I"]
_p4_a = ["1:0.5 2:0.5 3 5 3", "3:0.5 4:0.5 5 7 5", "6:0.5 5:0.5 4 6 8", "5:3 r",
         "6:0.5 7:0.5 8 6 3", "2:0.5 3:0.5 4 6 4", "5 7 9 7", "8:3 r"]
_p4_b_chords = ["IV", "I", "ii", "V", "IV", "I", "ii", "V7"]
_p4_b = ["8:1.5 6:0.5 4 6", "5:1.5 3:0.5 5 8", "9:1.5 8:0.5 6 4", "7:2 5:2",
         "6:0.5 8:0.5 11 10 8", "10:1.5 8:0.5 5 3", "2:0.5 4:0.5 6 9 6", "5:2 7 4"]
INGAME4 = Piece(
    "IngameSound4", bpm=108, beats=4, key=Bb, scale="major", accomp_program=12, bass_program=70,
    melody_octave=4,
    description="clearing the table: vibraphone and marimba, bassoon, light drums",
    sections=[
        Section(_p4_a_chords, _p4_a, [11], accomp="pop", drums="light"),
        Section(_p4_b_chords, _p4_b, [73], accomp="pop", drums="light"),
        Section(_p4_a_chords, _p4_a, [11, 73], accomp="pop", drums="light", harmony=12),
    ])

# Win screen: fanfare feel, trumpets and horns, timpani-like march drums.
_win_a_chords = ["I", "I", "IV", "I", "I", "IV", "V", "I"]
_win_a = ["1:0.5 1:0.25 1:0.25 5 5:0.5 5:0.25 5:0.25 8", "10:2 8:2", "6:0.5 6:0.25 6:0.25 8 11:2",
          "10 8 5:2", "3:0.5 5:0.5 8 10:0.5 8:0.5 10", "11:1.5 10:0.5 8 6", "7 9 12:2", "8:3 r"]
_win_b_chords = ["vi", "IV", "I", "V", "vi", "IV", "V", "V7"]
_win_b = ["6:1.5 8:0.5 10 8", "11:1.5 10:0.5 8 6", "8:1.5 10:0.5 12 10", "9:2 7:2",
          "6:0.5 7:0.5 8 10 13", "11:1.5 10:0.5 8:2", "9 12 14 12", "11:2 9 7"]
WIN = Piece(
    "WinSound", bpm=120, beats=4, key=C, scale="major", accomp_program=61, bass_program=58,
    melody_octave=4,
    description="win screen: trumpet fanfare, brass, tuba, march drums; then glockenspiel",
    sections=[
        Section(_win_a_chords, _win_a, [56, 60], accomp="march", drums="march"),
        Section(_win_b_chords, _win_b, [56, 9], accomp="march", drums="march", octave_doubling=True, harmony=60),
    ])

# Lose screen: soft and comforting, celesta over gentle piano and strings.
_lose_chords = ["vi", "IV", "I", "V", "vi", "IV", "I", "V", "IV", "I", "ii", "V"]
_lose = ["3:1.5 2:0.5 3 1", "4:2 6:2", "5:1.5 4:0.5 3 1", "2:3 r",
         "3:1.5 5:0.5 6 8", "8:1.5 6:0.5 4 6", "5:1.5 3:0.5 5 8", "7:3 r",
         "6:1.5 8:0.5 6 4", "5:1.5 3:0.5 1 3", "4:1.5 2:0.5 4 6", "5:2 2:2"]
LOSE = Piece(
    "LoseSound", bpm=76, beats=4, key=C, scale="major", accomp_program=0, bass_program=32,
    description="lose screen: celesta and flute, gentle piano, warm strings",
    sections=[
        Section(_lose_chords, _lose, [8], accomp="gentle", pad=49, melody_velocity=80),
        Section(_lose_chords, _lose, [73], accomp="gentle", pad=49, melody_velocity=74, harmony=71),
    ])

PIECES = [WELCOME, INGAME1, INGAME2, INGAME3, INGAME4, WIN, LOSE]
