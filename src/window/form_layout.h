#pragma once
// The forms as the designer laid them out, described once as data: each control's name,
// kind, caption, place and tab order, the windows' captions and sizes, the preview window's
// fixed texts and the buttons of the boxes. Both front ends build their controls from this
// table, and the tests that need a position or a caption read it here. Positions and sizes
// are pixels at 96 pixels per inch, in the window's client area; a front end scales them to
// the screen. Texts are UTF-8.

#include "window/app_config.h"
#include "window/rect.h"

#include "convert/converter.h"

#include "text/message.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace mc::form {

enum class Kind {
    Button,
    CheckBox,
    EditBox,
    Label,      // sizes itself to its text unless `fixedSize`
    Image,      // a picture drawn in its top left corner
    Rule,       // a sunken horizontal line, as above a status bar
    StatusLine, // kStatusLines lines of text, broken and cut short by statusLines()
};

enum class Font {
    Form,  // the form's: "MS Sans Serif", 8 points
    Title, // bold, 12 points
    Link,  // the form's, blue and underlined, a hand-shaped pointer over it
};

struct Control {
    std::string_view name; // the control's name in the form, also the toolkit object's name
    Kind kind;
    std::string_view caption;
    Rect rect;
    // The place in the tab order, from 0 (the first has the focus when the window opens);
    // -1 for a control that never takes the focus.
    int tabIndex = -1;
    // False: the control takes the focus by the mouse only, and Tab passes over it.
    bool tabStop = false;
    Font font = Font::Form;
    bool fixedSize = false; // a label that keeps `rect` (and wraps) instead of fitting its text
};

// The main window's controls.
inline constexpr Control kBtExecute{"BtExecute", Kind::Button, "Execute", {87, 86, 75, 25},
                                    2,           true};
inline constexpr Control kBtAbout{"BtAbout", Kind::Button, "?", {213, 124, 21, 21}, 4, false};
inline constexpr Control kChkBxReflect{
    "ChkBxReflect", Kind::CheckBox, "Mirroring", {40, 56, 73, 17}, 0, true};
inline constexpr Control kChkBxReverse{
    "ChkBxReverse", Kind::CheckBox, "Reversing", {120, 56, 73, 17}, 1, true};
inline constexpr Control kBTRunGR{"BTRunGR", Kind::Button, "Run GR", {156, 124, 57, 21}, 5, true};
inline constexpr Control kEdPath{"EdPath", Kind::EditBox, "", {8, 24, 193, 21}, 6, true};
// Overlaps the edit box's last column, and lies above it.
inline constexpr Control kBtPath{"BtPath", Kind::Button, "...", {200, 24, 21, 21}, 7, true};
// In the form's empty bottom-left corner.
inline constexpr Control kBtPreview{"BtPreview", Kind::Button, "Preview", {8, 124, 57, 21},
                                    3,           true};
// Below the form: a rule, as above a status bar, and the status line, two lines of the form's
// font (13 pixels a line at 96 dpi) and a pixel to spare.
inline constexpr int kStatusLines = 2;
inline constexpr Control kStatusRule{"", Kind::Rule, "", {0, 148, 234, 2}};
inline constexpr Control kLbStatus{"LbStatus", Kind::StatusLine, "", {6, 150, 222, 28}};

// The About box's controls.
inline constexpr Control kImage1{"Image1", Kind::Image, "", {16, 56, 49, 49}};
inline constexpr Control kLbProgramName{"LbProgramName", Kind::Label, config::kProgramName,
                                        {8, 8, 235, 20}, -1,          false,
                                        Font::Title,     true};
inline constexpr Control kLbAuthor{
    "LbAuthor", Kind::Label, config::kAuthorNotice, {96, 40, 73, 13}};
inline constexpr Control kLbVersion{"LbVersion", Kind::Label, config::kVersion, {216, 40, 22, 13}};
// The link takes the focus after "Okay", so the keyboard reaches it too (Enter or Space opens
// the site); "Okay" keeps the focus as the box opens.
inline constexpr Control kLbURL{"LbURL", Kind::Label, config::kSiteHost, {96, 64, 99, 13},
                                1,       true,        Font::Link};
inline constexpr Control kLbThanks{"LbThanks", Kind::Label, config::kThanks, {96, 88, 90, 13}};
inline constexpr Control kBtOkay{"BtOkay", Kind::Button, "Okay", {88, 120, 75, 25}, 0, true};

struct Form {
    std::string_view name;
    std::string_view caption;
    Rect outer;      // the window with its frame, where designed on the screen
    int clientWidth; // the client area the controls are placed in
    int clientHeight;
    std::span<const Control> controls; // in the order they are created
};

// The main window adds the status line below the form's client area; the window grows by as
// much, and every control keeps its place. The user may change the height, not the width.
inline constexpr int kStatusLineHeight = 30;

inline constexpr std::array kMainControls{kBtExecute,  kBtAbout, kChkBxReflect, kChkBxReverse,
                                          kBTRunGR,    kEdPath,  kBtPath,       kBtPreview,
                                          kStatusRule, kLbStatus};
inline constexpr Form kMainWindow{
    "MarrowgateCircuiteer", config::kProgramName, {315, 138, 242, 179}, 234, 148, kMainControls};

// Fixed size; Escape does not close it.
inline constexpr std::array kAboutControls{kImage1, kLbProgramName, kLbAuthor, kLbVersion,
                                           kLbURL,  kLbThanks,      kBtOkay};
inline constexpr Form kAboutBox{"AboutBox", "About", {318, 151, 262, 192},
                                254,        165,     kAboutControls};

// The place of `control` in form.controls, found by its name; throws std::logic_error when
// the form has no such control (a front end asking for another form's control).
std::size_t indexOf(const Form& form, const Control& control);
// The control of `form` named `name`; throws std::logic_error when the form has none.
const Control& controlNamed(const Form& form, std::string_view name);
// The check box of each conversion option (kConversionOptions), in the options' order.
std::vector<const Control*> optionCheckBoxes();
// What the preview keeps in view should it have to cover the main window: Execute and the
// options' check boxes.
std::vector<const Control*> keptInView();

// The controls of `form` that take the focus by Tab or by the mouse, in tab order (tabIndex
// ascending), as indexes into form.controls.
std::vector<std::size_t> tabOrder(const Form& form);

// A caption of the tables as the window shows it, in the program's language: the captions
// the program's own windows add (the preview's) are messages of the catalogue; the captions
// of the main window and the About box, as designed, read the same in every language.
std::string shownCaption(std::string_view caption);

// `caption` and a colon after it, as a constant.
template <std::size_t N> struct CaptionColon {
    std::array<char, N + 1> text{};
    constexpr explicit CaptionColon(std::string_view caption) {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = caption[i];
        text[N] = ':';
    }
    constexpr std::string_view view() const { return {text.data(), text.size()}; }
};
inline constexpr CaptionColon<kBtExecute.caption.size()> kExecuteColon{kBtExecute.caption};

// The preview window's fixed texts; "&" marks the access key.
// They are messages of the catalogue: shown through shownCaption().
struct PreviewTexts {
    std::string_view caption = text::mark("Preview");
    std::string_view previous = text::mark("< &Previous");
    std::string_view next = text::mark("&Next >");
    std::string_view before = text::mark("Before");
    std::string_view output = kExecuteColon.view(); // "Execute:", before what it would write
    std::string_view author = text::mark("Author:");
    std::string_view version = text::mark("Format version:");
    std::string_view comment = text::mark("Comment:");
};
inline constexpr PreviewTexts kPreview{};

// The preview window is resizable, so its rows are a rule rather than fixed places, in
// pixels at 96 dpi: the top row (the track's name, "< Previous", "n / m", "Next >") along
// the top, right-aligned; the captions over the two square pictures, which share what the
// width leaves; the legend strip under them, as wide as both; the detail lines (Execute,
// author, format version, a comment of three lines) at the bottom, captions in a column.
struct PreviewDesign {
    int margin = 8;
    int buttonWidth = 75;
    int buttonHeight = 23;
    int positionWidth = 64;  // "n / m" between the buttons
    int lineHeight = 16;     // a line of text
    int textDrop = 4;        // the top row's texts lie this far below its buttons' tops
    int captionWidth = 84;   // the detail lines' caption column ("Format version:")
    int commentLines = 3;    // at least; more when the comment needs them (fitComment)
    int maxCommentLines = 8; // the comment field holds 500 characters
    int detailLines = 6;     // Execute, author, version and the comment's three lines
    int errorLines = 4;      // the error text, in the middle of the pictures' place
    // The client area as first made (the placement rule sizes it as it opens), and the least
    // the user can make it: as narrow as two of the least pictures the placement rule
    // shrinks them to (128) and the three margins round them.
    int clientWidth = 640;
    int clientHeight = 480;
    int minClientWidth = 280;
    int minClientHeight = 300;
};
inline constexpr PreviewDesign kPreviewDesign{};

// What a front end measures and reports for the preview's layout: its client area and its
// scale in its own layout pixels (the screen's pixels per pixel at 96 dpi), the legend
// strip's height in layout pixels, the widest detail caption in its font (0: the design's
// column is wide enough), a line of its text (0: the design's line at the scale is high
// enough) and the lines the comment needs at its width (fitComment; 0: the design's three).
struct PreviewMeasures {
    int clientWidth = kPreviewDesign.clientWidth;
    int clientHeight = kPreviewDesign.clientHeight;
    double scale = 1.0;
    int legendHeight = 0;
    int captionWidth = 0;
    int lineHeight = 0;
    int commentLines = 0;
    // The track's bare name as wide as its font draws it: when wider than the room beside the
    // top row's buttons, the name and its folder take a row of their own above them.
    int nameWidth = 0;
};

// Where the preview's controls lie in its client area, in layout pixels.
struct PreviewLayout {
    Rect LbFile; // the track's name, then its folder (fitTopRow)
    Rect BtPrevious;
    Rect LbPosition;
    Rect BtNext;
    Rect LbBefore;
    Rect LbAfter;
    Rect Before; // the two pictures' places; each picture is the largest square in its place
    Rect After;
    Rect LbError; // a track that fails to load: its error in place of the pictures
    Rect Legend;
    Rect LbOutputCaption;
    Rect LbOutput;
    Rect LbAuthorCaption;
    Rect LbAuthor;
    Rect LbVersionCaption;
    Rect LbVersion;
    Rect LbCommentCaption;
    Rect LbComment;
    bool operator==(const PreviewLayout&) const = default;
};

PreviewLayout layPreview(const PreviewMeasures& measures);

// The preview's rows as named controls, in the order a front end creates them and with their
// captions, laid out for `measures` (print_form_layout and the scripts read them here).
std::vector<Control> previewControls(const PreviewMeasures& measures);

// What the preview's client area needs round its two pictures at `scale` with a legend of
// `legendHeight` (layout pixels), lines of text `lineHeight` high (0: the design's) and a
// comment of `commentLines` (0: the design's three): its width beyond the two pictures and
// its height beyond one. The frame the window manager puts round it comes on top.
struct PreviewRoom {
    int width = 0;
    int height = 0;
};
PreviewRoom previewRoomAroundPictures(double scale, int legendHeight, int lineHeight = 0,
                                      int commentLines = 0);

// The boxes, with the German texts of the platform's edition.
inline constexpr std::string_view kWarningTitle = "Warnung";
inline constexpr std::string_view kOkCaption = "OK";

// The overwrite question's buttons, in the order shown, each with the answer it gives; "&"
// marks the access key. The first is the default; Escape and the close box answer kCancel's.
struct AnswerButton {
    std::string_view caption;
    Answer answer;
};
inline constexpr std::array kOverwriteButtons{
    AnswerButton{"&Ja", Answer::Yes},           AnswerButton{"&Nein", Answer::No},
    AnswerButton{"Abbrechen", Answer::Cancel},  AnswerButton{"&Alle Nein", Answer::NoToAll},
    AnswerButton{"A&lle Ja", Answer::YesToAll},
};
inline constexpr Answer kOverwriteDefault = Answer::Yes;
inline constexpr Answer kOverwriteEscape = Answer::Cancel;

} // namespace mc::form
