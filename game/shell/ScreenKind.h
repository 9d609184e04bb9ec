// The screens the document shows, one at a time, by name.
#pragma once

namespace game {

// None before the title comes up. A screen change is named by the screen it puts up.
enum class ScreenKind { None, Welcome, Instruction, Credits, Tutorial, Level, YouWin, YouLose };

// As the simulator reports it: "welcome", "instruction", "credits", "tutorial", "level", "youwin",
// "youlose"; "" for None.
const char* screenName(ScreenKind screen);

}  // namespace game
