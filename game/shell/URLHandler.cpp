/*
 * Copies the addresses of Settings.h into static strings and hands each request to open one to the
 * parental gate. The three named openers and callers with an address of their own meet in open(),
 * so a rule for all links belongs there.
 */
#include "game/shell/URLHandler.h"

#include "game/shell/ParentalGate.h"
#include "game/shell/Settings.h"

namespace game {

const std::string URLHandler::PORTAL = "GP";
const std::string URLHandler::gameName = "QuobySupper";

// These strings are built at start-up from compile-time constants. Another file's static
// initialiser must not read them, since the order between files is not fixed.
const std::string URLHandler::NOVMore = settings::kNOVMore;
const std::string URLHandler::RUXMore = settings::kRUXMore;
const std::string URLHandler::GPMore = settings::kGPMore;
const std::string URLHandler::APPSMore = settings::kAPPSMore;
const std::string URLHandler::AZSMore = settings::kAZSMore;
const std::string URLHandler::NOVAddGames = settings::kNOVAddGames;
const std::string URLHandler::RUXAddGames = settings::kRUXAddGames;
const std::string URLHandler::NOVLogo = settings::kNOVLogo;
const std::string URLHandler::RUXLogo = settings::kRUXLogo;
const std::string URLHandler::NOVFBLogo = settings::kNOVFBLogo;
const std::string URLHandler::RUXFBLogo = settings::kRUXFBLogo;

const std::string URLHandler::moreGamesLink = settings::kMoreGamesLink;
const std::string URLHandler::addGamesLink = settings::kAddGamesLink;
const std::string URLHandler::siteLink = settings::kSiteLink;

// Every link leaves the game only through the grown-up's gate, which opens it once passed.
void URLHandler::open(eng::Runtime& runtime, const std::string& address) { ParentalGate::ask(runtime, address); }

// Changing PORTAL alone redirects none of these three: each passes its own string.
void URLHandler::openPlayMoreGames(eng::Runtime& runtime) { open(runtime, moreGamesLink); }
void URLHandler::openAddMoreGames(eng::Runtime& runtime) { open(runtime, addGamesLink); }
void URLHandler::openSiteURL(eng::Runtime& runtime) { open(runtime, siteLink); }

}  // namespace game
