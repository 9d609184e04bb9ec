// Opens the studio's pages in the system browser. Only class-wide data; never instantiated.
#pragma once

#include <string>

#include "engine/runtime.h"

namespace game {

class URLHandler {
public:
    URLHandler() = delete;

    static const std::string PORTAL;     // "GP"
    static const std::string gameName;   // "QuobySupper"

    static const std::string NOVMore, RUXMore, GPMore, APPSMore, AZSMore;
    static const std::string NOVAddGames, RUXAddGames;
    static const std::string NOVLogo, RUXLogo;
    static const std::string NOVFBLogo, RUXFBLogo;

    static const std::string moreGamesLink, addGamesLink, siteLink;

    static void openPlayMoreGames(eng::Runtime& runtime);
    static void openAddMoreGames(eng::Runtime& runtime);
    static void openSiteURL(eng::Runtime& runtime);

    // Opens `address` unless it is empty; a refusal by the platform is ignored.
    static void open(eng::Runtime& runtime, const std::string& address);
};

}  // namespace game
