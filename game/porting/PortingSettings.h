// Settings of the porting layer: advertisement identifiers, the reachability probe and the
// identity of our stand-in dialog service. The game shell keeps its link addresses apart.
#pragma once

namespace game::porting_settings {

// Ad-mediation application identifiers (32 lower-case hex digits). Phones have one per market;
// tablets share one.
inline constexpr const char* kPhoneIdEn = "a6fbd9fb3382058d9d6e2d577fb531e1";
inline constexpr const char* kPhoneIdCn = "7c756cd2373b35689698b0eb53e15237";
inline constexpr const char* kTabletId = "273af76e18c43540ef3e5c62dc0d7dc9";

// The page whose reachability stands for "the network is there".
inline constexpr const char* kProbeAddress = "https://www.wikipedia.org/";

// What the native dialog service says of itself when it starts.
inline constexpr const char* kDialogServiceVersion = "1.0";

}  // namespace game::porting_settings
