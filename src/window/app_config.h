#pragma once
// The texts of the About box that are ours to choose, in one place.

#include "version.h"

namespace mc::config {

inline constexpr char kProgramName[] = "MarrowgateCircuiteer";
inline constexpr const char* kVersion = version::kAboutText;
// The web address is a build setting (MC_HOMEPAGE in cmake/Identity.cmake).
inline constexpr const char* kSiteHost = version::kHomepageHost;
inline constexpr const char* kSiteUrl = version::kHomepage;
inline constexpr char kAuthorNotice[] = "by its contributors";
inline constexpr char kThanks[] = "Thanks to all track builders";

} // namespace mc::config
