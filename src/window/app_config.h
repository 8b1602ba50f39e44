#pragma once
// The texts of the About box that are ours to choose, in one place.

namespace mc::config {

inline constexpr char kProgramName[] = "MarrowgateCircuiteer";
inline constexpr char kVersion[] = "V1.0";
// Placeholder until the project has a public home page (example.org is reserved for this).
inline constexpr char kSiteHost[] = "circuiteer.example.org";
inline constexpr char kSiteUrl[] = "https://circuiteer.example.org/";
inline constexpr char kAuthorNotice[] = "by its contributors";
inline constexpr char kThanks[] = "Thanks to all track builders";

} // namespace mc::config
