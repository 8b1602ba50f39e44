#pragma once
// One page of the preview window: a track as loaded ("before") and as Execute would write it
// with the options ticked now ("after"), with the texts shown beside the pictures. Making a
// page reads the file into a record of its own: it writes nothing and touches nothing that
// Execute uses.

#include "convert/conversion_options.h"
#include "convert/converter.h"
#include "picture/image.h"
#include "track/layout.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mc {

// Shown in the pictures' place while they are drawn.
inline constexpr const char* kDrawingText = "Drawing\u2026";

// What a page is drawn from: the track, its place among those Execute would convert (index
// from 0), the options, and the size the window shows each picture at.
struct PreviewRequest {
    std::string fileName; // the full name (UTF-8)
    std::size_t index = 0;
    std::size_t count = 0;
    ConversionOptions options{};
    int pictureSize = 512;   // each picture's side, in the screen's pixels
    double labelScale = 1.0; // the screen's pixels per pixel at 96 dpi
    // What Execute's decision about the output depends on besides the options: the sources
    // of the run it would start (full names; empty: the track alone), and the answer in force
    // (Yes to All or No to All given earlier still answers for a single file).
    std::vector<std::string> runSources{};
    Answer answerInForce = Answer::None;
};

struct PreviewPage {
    std::string fileName; // the full name (UTF-8)
    // The track's place among those Execute would convert (index from 0), and as shown: "2 / 5".
    std::size_t index = 0;
    std::size_t count = 0;
    std::string position;
    // "< Previous" and "Next >" are enabled.
    bool canGoBack = false;
    bool canGoOn = false;
    // The pictures are being drawn: kDrawingText shows over them (those of the page before,
    // when it showed the same track, else none).
    bool drawing = false;
    // Empty when the track loaded; else the file and the reason in plain words, with the
    // platform's text for it in brackets, and no pictures.
    std::string error;
    std::string author;              // ShortText, as UTF-8
    std::string comment;             // Comment, as UTF-8
    std::string version;             // the format version the file stores, e.g. "0x105"
    std::uint16_t versionNumber = 0; // the same as a number; with `version` empty, none read
    // How many cells the cell map's runs cover (262144 for a whole map), and, for a map that
    // is not whole, what Execute would make of it with the options ticked (cellMapNote):
    // "the cell map covers 4,196 of 262,144 cells; converted padded with 0". Shown on the
    // format version's line.
    std::uint64_t cellMapCoverage = layout::kGridCells;
    std::string cellMapNote;
    Image before;
    Image after; // mirrored first, then reversed, as ticked
    // The caption over `after`: "After: mirrored and reversed", "After: upgraded to 0x105,
    // reversed", "After: no option ticked"...
    std::string afterTitle;
    // What Execute would do, from the decision the conversion acts on (executeLineText).
    std::string output;
    // What a screen reader calls the two pictures (accessible_texts.h): "Oval.trk as it is",
    // "Oval MR.trk as Execute would write it".
    std::string beforeName;
    std::string afterName;
};

// The "Execute:" line for `plan`, the decision Execute acts on: "\u2192 Oval MR.trk", with
// "; exists: Execute will ask" when the output is there (and "; replacing it will fail: REASON"
// when the write would fail) ("; exists: will be replaced ("Alle Ja"
// given)", "; exists: will be kept ("Alle Nein" given)" after those answers), "; will be kept:
// it is one of the chosen tracks", "; will fail: REASON" for an output that cannot be
// written, "will fail: REASON" for a track that does not load, or "nothing to write: already
// version 0x105 and no option ticked". Names and texts of the track are escaped as the
// command line shows them (terminalText): every row of the page is one line.
std::string executeLineText(const OutputPlan& plan);

// The decision Execute would act on for the track of `request`, loaded in `version`, whose
// output takes `bytes` (0: not checked).
OutputPlan planPreviewOutput(const PreviewRequest& request, std::uint16_t version,
                             std::uint64_t bytes = 0);

// The page shown when Execute would convert nothing.
PreviewPage emptyPreviewPage();

// The page shown at once while `request` draws: its name and place, and of `shown` (the page
// on show) what still holds when it shows the same track.
PreviewPage drawingPreviewPage(const PreviewRequest& request, const PreviewPage& shown);

// Loads the track and draws it before and after the options. Returns early, with a page
// that is not to be shown, once `superseded` turns true.
PreviewPage makePreviewPage(const PreviewRequest& request, const std::atomic<bool>& superseded);
// The same, to the end.
PreviewPage makePreviewPage(const PreviewRequest& request);

// The counter of the top row: "2 / 5" for the second of five, "0 / 0" when Execute would
// convert none (no track chosen, or a name that gives none).
std::string previewPosition(std::size_t index, std::size_t count);

// The top row's texts of `page`, with control characters escaped as the command line shows
// them (terminalText), each in one line: the bare name, its folder, and the whole name (the
// tip over both).
std::string previewNameText(const PreviewPage& page);
std::string previewFolderText(const PreviewPage& page);
std::string previewWholeName(const PreviewPage& page);

// Whether `page` shows the pictures, their captions and the legend; a page with an error
// shows the error in their place, without the legend.
bool previewShowsPictures(const PreviewPage& page);

// The format version's line of `page`: the version, and the cell map's note after it.
std::string previewVersionLine(const PreviewPage& page);

} // namespace mc
