#pragma once
// What the forms share: their layout is in pixels at 96 pixels per inch and is scaled to the
// screen's resolution, and their font is "MS Sans Serif" 8 points (the system's message font
// where that is not installed).

#include <windows.h>

namespace mc::win32 {

class FormStyle {
  public:
    // Reads the screen's resolution (the program is system-DPI aware).
    FormStyle();
    ~FormStyle();
    FormStyle(const FormStyle&) = delete;
    FormStyle& operator=(const FormStyle&) = delete;

    int dpi() const { return m_dpi; }
    // Pixels at 96 pixels per inch to pixels on this screen.
    int scale(int pixels) const { return MulDiv(pixels, m_dpi, 96); }

    HFONT formFont() const { return m_form; }   // 8 points
    HFONT titleFont() const { return m_title; } // 12 points, bold
    HFONT linkFont() const { return m_link; }   // 8 points, underlined
    HICON programIcon(int size) const;          // from the resources, size x size pixels

  private:
    HFONT makeFont(int points, bool bold, bool underline) const;

    int m_dpi = 96;
    bool m_haveFormFace = false;
    HFONT m_form = nullptr;
    HFONT m_title = nullptr;
    HFONT m_link = nullptr;
};

} // namespace mc::win32
