/*
 * Looks up controls in the forms' constant tables and computes where the preview window's controls
 * lie from what a front end measured. layPreview asks previewRoomAroundPictures how much
 * everything but the pictures takes, gives the pictures the rest and stacks the legend and detail
 * rows beneath them; previewControls then pairs the rectangles with names and captions. Both
 * sizing functions take line height and comment lines from the same helpers and must go on doing
 * so, or the rows would no longer end at the window's lower margin. Nothing is kept between calls.
 */
#include "window/form_layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace mc::form {

// Compares names, not addresses: the forms' arrays hold copies of the control constants, so the
// address of kBtExecute is not that of its entry in kMainControls.
std::size_t indexOf(const Form& form, const Control& control) {
    for (std::size_t i = 0; i < form.controls.size(); ++i)
        if (form.controls[i].name == control.name)
            return i;
    throw std::logic_error("the form " + std::string(form.name) + " has no control " +
                           std::string(control.name));
}

const Control& controlNamed(const Form& form, std::string_view name) {
    for (const Control& control : form.controls)
        if (control.name == name)
            return control;
    throw std::logic_error("the form " + std::string(form.name) + " has no control " +
                           std::string(name));
}

// The pointers lead into kMainWindow's constant table and stay valid for the whole run.
std::vector<const Control*> optionCheckBoxes() {
    std::vector<const Control*> boxes;
    for (const ConversionOption& option : kConversionOptions)
        boxes.push_back(&controlNamed(kMainWindow, option.checkBox));
    return boxes;
}

std::vector<const Control*> keptInView() {
    // This is the constant itself, while the boxes come from the form's array, so match these
    // entries by name rather than by address.
    std::vector<const Control*> kept{&kBtExecute};
    for (const Control* box : optionCheckBoxes())
        kept.push_back(box);
    return kept;
}

// Controls the mouse alone can focus are included, as only tabIndex is tested, not tabStop. The
// main window gives 2, 3, 0, 7, 1, 4, 5, 6: its check boxes, then Execute, Preview and the rest.
std::vector<std::size_t> tabOrder(const Form& form) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < form.controls.size(); ++i)
        if (form.controls[i].tabIndex >= 0)
            order.push_back(i);
    // Stable, so controls sharing a tabIndex would keep their creation order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return form.controls[a].tabIndex < form.controls[b].tabIndex;
    });
    return order;
}

namespace {

// A length of the design, at `scale`.
struct Scaled {
    double scale;
    // Rounds to the nearest pixel, halves upwards for lengths: 21 at scale 1.5 is 31.5 and becomes
    // 32.
    int operator()(int pixels) const { return static_cast<int>(std::lround(pixels * scale)); }
};

} // namespace

std::string shownCaption(std::string_view caption) {
    return text::tr(caption);
}

namespace {

// A line of text: the design's at the scale, or the front end's font's when that is higher.
int lineAt(double scale, int measured) {
    // A measured height of 0 loses to the design's 16 scaled, which is how "not measured" works.
    return std::max(Scaled{scale}(kPreviewDesign.lineHeight), measured);
}

// The comment's lines: the design's at least, at most its most.
int commentLinesFor(int needed) {
    const PreviewDesign& d = kPreviewDesign;
    // 0 gives 3 lines, 5 stays 5 and 12 is cut to 8.
    return std::clamp(needed, d.commentLines, d.maxCommentLines);
}

} // namespace

PreviewRoom previewRoomAroundPictures(double scale, int legendHeight, int lineHeight,
                                      int commentLines) {
    const PreviewDesign& d = kPreviewDesign;
    const Scaled s{scale};
    const int line = lineAt(scale, lineHeight);
    // The design's detail lines include its three comment lines, so those are swapped for the
    // actual count: a comment of 5 lines makes 6 - 3 + 5 = 8.
    const int details = d.detailLines - d.commentLines + commentLinesFor(commentLines);
    // Height from top to bottom: button row with its margins, picture captions, legend, a margin
    // on either side of the legend, details, bottom margin. At scale 1 with no legend that is 39 +
    // 16 + 16 + 96 + 8 = 175. A name row of its own is not counted here; layPreview takes it off
    // itself.
    return {s(3 * d.margin), s(d.margin + d.buttonHeight + d.margin) + line + legendHeight +
                                 s(d.margin) + s(d.margin) + details * line + s(d.margin)};
}

PreviewLayout layPreview(const PreviewMeasures& m) {
    const PreviewDesign& d = kPreviewDesign;
    const Scaled s{m.scale};
    const int margin = s(d.margin), line = lineAt(m.scale, m.lineHeight);
    PreviewLayout l;

    // The top row, from the right: the name takes what the buttons leave; a name wider than
    // that takes a row of its own above them, and the pictures give up its height.
    int right = m.clientWidth - margin - s(d.buttonWidth);
    // The two margins are the one left of the name and the gap before "< Previous". At 640 pixels
    // and scale 1 this is 557 - 64 - 75 - 16 = 402, so a name 403 wide gets its own row.
    const int besideWidth = std::max(0, right - s(d.positionWidth) - s(d.buttonWidth) - 2 * margin);
    const bool nameRow = m.nameWidth > besideWidth;
    const int buttonsTop = nameRow ? margin + line : margin;
    l.BtNext = {right, buttonsTop, s(d.buttonWidth), s(d.buttonHeight)};
    right -= s(d.positionWidth);
    l.LbPosition = {right, buttonsTop + s(d.textDrop), s(d.positionWidth), line};
    right -= s(d.buttonWidth);
    l.BtPrevious = {right, buttonsTop, s(d.buttonWidth), s(d.buttonHeight)};
    l.LbFile = nameRow ? Rect{margin, margin, std::max(0, m.clientWidth - 2 * margin), line}
                       : Rect{margin, margin + s(d.textDrop), besideWidth, line};

    // The pictures share the width; the legend and the details take their height first.
    const PreviewRoom room =
        previewRoomAroundPictures(m.scale, m.legendHeight, m.lineHeight, m.commentLines);
    const int top = buttonsTop + s(d.buttonHeight + d.margin) + line;
    // The last term is 0, or one line when the name has its own row. Clamping at 0 keeps a small
    // window from giving the pictures a negative size.
    const int height = std::max(0, m.clientHeight - room.height - (buttonsTop - margin));
    const int half = std::max(0, (m.clientWidth - room.width) / 2);
    l.Before = {margin, top, half, height};
    l.After = {margin + half + margin, top, half, height};
    l.LbBefore = {l.Before.left, top - line, half, line};
    l.LbAfter = {l.After.left, top - line, half, line};
    const int bothWidth = l.After.left + half - l.Before.left;
    const int errorHeight = d.errorLines * line;
    // Centred over both pictures: with top 55, height 305 and four lines of 16, it starts at 55 +
    // 120 = 175.
    l.LbError = {l.Before.left, top + (height - errorHeight) / 2, bothWidth, errorHeight};
    l.Legend = {l.Before.left, top + height + margin, bothWidth, m.legendHeight};

    // The details: a caption column as wide as the design's, or the widest caption measured.
    const int captionWidth = std::max(s(d.captionWidth), m.captionWidth);
    const int valueLeft = margin + captionWidth;
    const int valueWidth = std::max(0, m.clientWidth - valueLeft - margin);
    int row = l.Legend.top + l.Legend.height + margin;
    // The pairs hold pointers, so the loop fills the fields of l itself; their order here is the
    // order of the rows down the window.
    for (auto [caption, value] :
         {std::pair{&l.LbOutputCaption, &l.LbOutput}, std::pair{&l.LbAuthorCaption, &l.LbAuthor},
          std::pair{&l.LbVersionCaption, &l.LbVersion},
          std::pair{&l.LbCommentCaption, &l.LbComment}}) {
        *caption = {margin, row, captionWidth, line};
        *value = {valueLeft, row, valueWidth, line};
        row += line;
    }
    // Has to follow the loop, which gave the comment one line like the others. As the last row it
    // can grow without moving another, and its height was already set aside in room.
    l.LbComment.height = commentLinesFor(m.commentLines) * line;
    return l;
}

// Captions are the tables' own wording, still to pass through shownCaption. The trailing values
// after a rectangle are tabIndex, tabStop, font and fixedSize; the error and the comment set the
// last one so that they wrap inside their rectangles.
std::vector<Control> previewControls(const PreviewMeasures& measures) {
    const PreviewLayout l = layPreview(measures);
    return {
        {"LbFile", Kind::Label, "", l.LbFile},
        {"BtPrevious", Kind::Button, kPreview.previous, l.BtPrevious, 0, true},
        {"LbPosition", Kind::Label, "", l.LbPosition},
        {"BtNext", Kind::Button, kPreview.next, l.BtNext, 1, true},
        {"LbBefore", Kind::Label, kPreview.before, l.LbBefore},
        {"LbAfter", Kind::Label, "", l.LbAfter},
        {"Before", Kind::Image, "", l.Before},
        {"After", Kind::Image, "", l.After},
        {"LbError", Kind::Label, "", l.LbError, -1, false, Font::Form, true},
        {"Legend", Kind::Image, "", l.Legend},
        {"LbOutputCaption", Kind::Label, kPreview.output, l.LbOutputCaption},
        {"LbOutput", Kind::Label, "", l.LbOutput},
        {"LbAuthorCaption", Kind::Label, kPreview.author, l.LbAuthorCaption},
        {"LbAuthor", Kind::Label, "", l.LbAuthor},
        {"LbVersionCaption", Kind::Label, kPreview.version, l.LbVersionCaption},
        {"LbVersion", Kind::Label, "", l.LbVersion},
        {"LbCommentCaption", Kind::Label, kPreview.comment, l.LbCommentCaption},
        {"LbComment", Kind::Label, "", l.LbComment, -1, false, Font::Form, true},
    };
}

} // namespace mc::form
