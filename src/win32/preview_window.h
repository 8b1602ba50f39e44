#pragma once
// The preview window: a track before and after the ticked options, side by side, each drawn
// at the size it is shown at, with the legend in a strip under them, its name, its place
// among the tracks Execute would convert ("2 / 5", previous and next), what Execute would
// write, its author, format version and comment; a track that fails to load shows its error
// instead. Non-modal and resizable; what it shows is decided by TMarrowgateCircuiteer.

#include "form_keys.h"

#include "window/form_layout.h"

#include <string>
#include <string_view>
#include "window/preview_focus.h"
#include "window/track_preview.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

namespace mc {
class TMarrowgateCircuiteer;
}

namespace mc::win32 {

class FormStyle;

class PreviewWindow {
  public:
    // Creates the window hidden, owned by the main window.
    PreviewWindow(const FormStyle& style, HWND owner, TMarrowgateCircuiteer& form);
    ~PreviewWindow();
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // Shows `page`; shows the window if it is hidden.
    void showPage(const PreviewPage& page);
    // Places and sizes the hidden window beside its owner, by the placement rule; `keep` is
    // what of the owner stays in view should the preview cover it, on the screen.
    void placeBesideOwner(const RECT& keep);
    // The side each picture is shown at now, in pixels.
    int pictureSide() const;
    // Tab, Enter and Escape (which closes the window) of a message of the message loop; true
    // when it was one of them and is done.
    bool handleKey(const MSG& message);

    // The form's window procedure (form_window.h).
    void attach(HWND window) { m_window = window; }
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // A picture, ready for the screen: the bitmap made from it once, as it shows and faded.
    struct Picture {
        Image source; // as the page gave it
        std::vector<std::uint8_t> bgra;
        std::vector<std::uint8_t> faded; // while the picture replacing it is drawn
    };

    void buildControls();
    HWND label(DWORD style, HFONT font = nullptr);
    // A text's width in `font` on this window.
    int textWidth(HFONT font, std::string_view text) const;
    // A line of the preview's texts, in pixels.
    int lineHeight() const;
    // The texts fitted to the places of `l` (text_fit.h), each set only when it changes.
    void fitTexts(const form::PreviewLayout& l);
    // A control's tip: the whole text where the control shows it cut short, else none.
    void setTip(HWND control, const std::string& whole, bool cut);
    // The layout table's measures at the window's size now, the captions measured in the
    // form's font.
    form::PreviewMeasures measures() const;
    static RECT area(const Rect& r);
    void layout();
    void paint();
    // Takes `image` into `picture` unless it holds those pixels already (a page drawing anew
    // shows the pictures on show): the bitmaps are made once a picture. True when it changed.
    bool takePicture(Picture& picture, const Image& image) const;
    void drawPicture(HDC dc, const RECT& area, int width, int height,
                     const std::vector<std::uint8_t>& bgra) const;
    // The step buttons enabled as the page has them, the focus moved first off a button the
    // page disables (preview_focus.h).
    void enableSteps(bool canGoBack, bool canGoOn);
    PreviewFocus focusPlace(HWND control) const;
    HWND focusControl(PreviewFocus place) const;
    void close();

    const FormStyle& m_style;
    HWND m_owner;
    TMarrowgateCircuiteer& m_form;
    HWND m_window = nullptr;
    FormKeys m_keys;
    bool m_showError = false;
    bool m_drawing = false; // the pictures shown are being drawn anew
    // Where the focus goes when the window is activated again (or opens).
    PreviewFocus m_lastFocus = PreviewFocus::Next;
    // Where the two pictures and the legend go, in the client area, as last laid out.
    std::array<RECT, 2> m_pictures{};
    RECT m_legendArea{};
    Picture m_before;
    Picture m_after;
    Picture m_legend;

    HWND LbFile = nullptr;
    HWND LbFolder = nullptr;
    HFONT m_boldFont = nullptr;   // the name's: the form's font, bold
    HWND m_tips = nullptr;        // the whole texts of rows cut short
    form::PreviewLayout m_laid{}; // where the controls were last placed
    // The page's texts that are fitted to the width at each layout.
    std::string m_name, m_folder, m_whole, m_comment, m_output, m_author, m_version, m_afterTitle;
    HWND BtPrevious = nullptr;
    HWND LbPosition = nullptr;
    HWND BtNext = nullptr;
    HWND LbBefore = nullptr;
    HWND LbAfter = nullptr;
    HWND LbError = nullptr;
    HWND LbOutputCaption = nullptr;
    HWND LbOutput = nullptr;
    HWND LbAuthorCaption = nullptr;
    HWND LbAuthor = nullptr;
    HWND LbVersionCaption = nullptr;
    HWND LbVersion = nullptr;
    HWND LbCommentCaption = nullptr;
    HWND LbComment = nullptr;
};

} // namespace mc::win32
