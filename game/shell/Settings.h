// Every address the game can open in the system browser. An empty address opens nothing; the
// button that asked still plays its click.
#pragma once

namespace game::settings {

// The studio's first portal.
inline constexpr const char* kFirstPortalHome = "https://www.quobystudio.example/";
inline constexpr const char* kFirstPortalFamilyPage = "https://www.quobystudio.example/games/quoby/";
inline constexpr const char* kFirstPortalFacebook = "https://www.facebook.com/quobystudio.example";
// The second portal: the baby games' own site.
inline constexpr const char* kSecondPortalHome = "https://www.babyquoby.example/";

// What a level's "btnLogo" and "button_FB" open.
inline constexpr const char* kLevelLogoPage = kFirstPortalFamilyPage;
inline constexpr const char* kLevelSocialPage = kFirstPortalFacebook;

// Per-portal pages that the link opener can be pointed at.
inline constexpr const char* kNOVMore = kFirstPortalFamilyPage;
inline constexpr const char* kRUXMore = "";
inline constexpr const char* kGPMore = "https://play.google.com/store/apps/developer?id=Quoby+Studio+Example";
inline constexpr const char* kAPPSMore = "";
inline constexpr const char* kAZSMore = "https://www.amazon.com/s?k=quoby+studio+example&i=mobile-apps";
inline constexpr const char* kNOVAddGames = "https://www.quobystudio.example/download/";
inline constexpr const char* kRUXAddGames = "https://www.babyquoby.example/download/";
inline constexpr const char* kNOVLogo = kFirstPortalHome;
inline constexpr const char* kRUXLogo = kSecondPortalHome;
inline constexpr const char* kNOVFBLogo = kFirstPortalFacebook;
inline constexpr const char* kRUXFBLogo = "https://www.facebook.com/babyquoby.example";

// The three links of the link opener. This build leaves them unset, so those buttons only click.
inline constexpr const char* kMoreGamesLink = "";
inline constexpr const char* kAddGamesLink = "";
inline constexpr const char* kSiteLink = "";

}  // namespace game::settings
