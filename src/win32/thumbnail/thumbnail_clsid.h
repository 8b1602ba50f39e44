#pragma once
// The class of the thumbnail handler, made once for this program and never changed: Explorer
// finds the handler through it, and the setup (packaging/windows-setup.nsi reads this line)
// and scripts/package-test.sh register and look for it under this value.

namespace mc::win32 {

inline constexpr wchar_t kThumbnailClsid[] = L"{748999BB-325A-42F3-9F24-C3427254678D}";

} // namespace mc::win32
