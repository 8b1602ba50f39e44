#include "language.h"

#include <windows.h>

namespace mc::text {

std::string systemLanguage() {
    // The language the user reads the system's menus and dialogs in, as "de-DE".
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) == 0)
        return "en";
    std::string language;
    for (const wchar_t* c = name; *c && *c != L'-' && *c < 0x80; ++c)
        language += static_cast<char>(*c);
    return hasCatalogue(language) ? language : "en";
}

} // namespace mc::text
