/*
 * Reads the screen's resolution and looks for the forms' font once, then makes the three shared
 * fonts from them. The fonts live as long as the style object.
 */
#include "form_style.h"

#include "resources/resource_ids.h"

#include <cwchar>
#include <initializer_list>

namespace mc::win32 {

namespace {

constexpr wchar_t kFormFace[] = L"MS Sans Serif";

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration; that `found` was set at all is the answer.
    return 0; // one is enough
}

bool faceInstalled(HDC dc, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // The last character stays zero from the initialisation, so a name cut short is still
    // terminated.
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

} // namespace

// The order matters: makeFont() reads both m_dpi and m_haveFormFace, so they are set before the
// first font is made.
FormStyle::FormStyle() {
    HDC screen = GetDC(nullptr);
    m_dpi = GetDeviceCaps(screen, LOGPIXELSY);
    if (m_dpi <= 0)
        m_dpi = 96;
    m_haveFormFace = faceInstalled(screen, kFormFace);
    ReleaseDC(nullptr, screen);
    m_form = makeFont(8, false, false);
    m_title = makeFont(12, true, false);
    m_link = makeFont(8, false, true);
}

FormStyle::~FormStyle() {
    for (HFONT font : {m_form, m_title, m_link})
        if (font)
            DeleteObject(font);
}

HFONT FormStyle::makeFont(int points, bool bold, bool underline) const {
    LOGFONTW font{};
    if (!m_haveFormFace) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            font = metrics.lfMessageFont;
    }
    // The face name is still empty when the system's metrics could not be read; the form's face is
    // then asked for anyway, and the system picks the nearest font.
    if (m_haveFormFace || font.lfFaceName[0] == L'\0') {
        wcsncpy(font.lfFaceName, kFormFace, LF_FACESIZE - 1);
        font.lfCharSet = DEFAULT_CHARSET;
    }
    // A negative height is the character height: 8 points are 11 pixels at 96 pixels per inch.
    font.lfHeight = -MulDiv(points, m_dpi, 72);
    // Zero lets the system choose the width that suits the height, in place of any width taken
    // from the message font.
    font.lfWidth = 0;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underline ? TRUE : FALSE;
    return CreateFontIndirectW(&font);
}

HICON FormStyle::programIcon(int size) const {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(MC_IDI_PROGRAM), IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR));
}

} // namespace mc::win32
