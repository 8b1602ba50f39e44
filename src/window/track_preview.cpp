/*
 * Builds the page that shows a track before and after conversion, along with its texts. A full
 * page loads the file, draws it, transforms the same record in place, draws it again and then asks
 * the converter's planner what Execute would do about the output. A quicker page reuses what is on
 * show for the same track and recomputes what depends on the request, without loading the track
 * again. Both share the same frame, planner and text helpers, so their wording agrees. A standard
 * exception while loading or drawing becomes text on the page instead of reaching the caller.
 */
#include "window/track_preview.h"

#include "platform/fs_path.h"
#include "window/accessible_texts.h"
#include "window/error_text.h"
#include "window/form_layout.h"
#include "window/paths.h"

#include "convert/cell_map_note.h"
#include "convert/converter.h"
#include "convert/failure_text.h"
#include "convert/output_name.h"
#include "convert/terminal_text.h"
#include "picture/track_picture.h"
#include "text/message.h"
#include "text/windows_text.h"
#include "track/file_io.h"
#include "track/layout.h"
#include "track/lmap.h"
#include "track/track_error.h"
#include "track/track_file.h"

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace mc {

namespace {

std::string versionText(std::uint16_t version) {
    // Holds "0x", up to four hex digits of a 16-bit value and the closing null: seven characters
    // at most.
    char text[8];
    std::snprintf(text, sizeof text, "0x%03X", static_cast<unsigned>(version));
    return text;
}

std::string afterTitle(const ConversionOptions& options, bool upgrade) {
    using text::tr;
    // Empty when no option is ticked. An upgrade is still named in that case, because the file
    // changes even without an option.
    const std::string done = optionsText(options);
    const std::string version = versionText(layout::kVersionWritten);
    if (upgrade)
        return done.empty() ? tr("After: upgraded to {version}", {{"version", version}})
                            : tr("After: upgraded to {version}, {done}",
                                 {{"version", version}, {"done", done}});
    return done.empty() ? tr("After: no option ticked") : tr("After: {done}", {{"done", done}});
}

// The file and the reason in plain words, and the platform's text beside them.
std::string loadErrorText(const std::exception& error) {
    const std::string platform = errorBoxText(error.what());
    // A TrackError has a failure in plain words to put first; another exception shows the
    // platform's text alone.
    if (const auto* trackError = dynamic_cast<const TrackError*>(&error))
        return text::tr("{failure} ({platform})",
                        {{"failure", failureText(*trackError)}, {"platform", platform}});
    return platform;
}

// The note on a cell map that is not whole, for the options of `request`.
void noteCellMap(PreviewPage& page, const PreviewRequest& request) {
    // An empty version means no track has been read, so the coverage on the page is just its
    // default and says nothing about a real map.
    page.cellMapNote = page.version.empty()
                           ? std::string()
                           : cellMapNote(page.cellMapCoverage, request.options, page.versionNumber);
}

PreviewPage pageFrame(const PreviewRequest& request) {
    PreviewPage page;
    page.fileName = request.fileName;
    page.index = request.index;
    page.count = request.count;
    page.position = previewPosition(request.index, request.count);
    page.canGoBack = request.index > 0;
    // Adding to the index keeps this false for a count of 0, where count - 1 would wrap around to
    // a huge number.
    page.canGoOn = request.index + 1 < request.count;
    // The stored version is not known before the file is read, so the title starts without an
    // upgrade; it is set again once the version is there.
    page.afterTitle = afterTitle(request.options, false);
    return page;
}

// Gives the options of a preview; asks nothing (planning never asks).
class PlanningHost : public ConversionHost {
  public:
    explicit PlanningHost(const ConversionOptions& options) : m_options(options) {}
    ConversionOptions options() const override { return m_options; }
    Answer askOverwrite(const std::string&) override { return Answer::Cancel; }

  private:
    ConversionOptions m_options;
};

} // namespace

namespace {

// The pictures' names for the plan Execute acts on; a plan that writes nothing names the
// track alone.
void namePictures(PreviewPage& page, const OutputPlan& plan) {
    using Kind = OutputPlan::Kind;
    const std::string track = displayName(platform::pathFromUtf8(page.fileName).filename());
    const bool writes = plan.kind != Kind::NothingToWrite && plan.kind != Kind::LoadFails;
    page.beforeName = form::beforePictureName(track);
    page.afterName =
        form::afterPictureName(track, writes ? displayName(plan.output.filename()) : "");
}

} // namespace

std::string executeLineText(const OutputPlan& plan) {
    using Kind = OutputPlan::Kind;
    using text::tr;
    // This kind and LoadFails return first, because the texts further down are built around the
    // output's name.
    if (plan.kind == Kind::NothingToWrite)
        return tr("nothing to write: already version {version} and no option ticked",
                  {{"version", versionText(layout::kVersionWritten)}});
    if (plan.kind == Kind::LoadFails)
        return tr("will fail: {failure}", {{"failure", plan.failure}});
    const std::string execute(form::kBtExecute.caption);
    const std::string output = terminalText(displayName(plan.output.filename()));
    // A plan can name an output and still carry a failure, so this picks between two wordings.
    // Keep and IsSource ignore it, since the existing file stays as it is.
    const bool fails = !plan.failure.empty();
    const std::initializer_list<text::Arg> args = {
        {"output", output}, {"execute", execute}, {"failure", plan.failure}};
    switch (plan.kind) {
    case Kind::Ask:
        return fails ? tr("\u2192 {output}; exists: {execute} will ask; replacing it will fail: "
                          "{failure}",
                          args)
                     : tr("\u2192 {output}; exists: {execute} will ask", args);
    case Kind::Replace:
        return fails ? tr("\u2192 {output}; exists: will be replaced (\"Alle Ja\" given); will "
                          "fail: {failure}",
                          args)
                     : tr("\u2192 {output}; exists: will be replaced (\"Alle Ja\" given)", args);
    case Kind::Keep:
        return tr("\u2192 {output}; exists: will be kept (\"Alle Nein\" given)", args);
    case Kind::IsSource:
        return tr("\u2192 {output}; will be kept: it is one of the chosen tracks", args);
    // Kinds without a case of their own share the plain wording after the switch.
    default:
        break;
    }
    return fails ? tr("\u2192 {output}; will fail: {failure}", args) : tr("\u2192 {output}", args);
}

OutputPlan planPreviewOutput(const PreviewRequest& request, std::uint16_t version,
                             std::uint64_t bytes) {
    // The host and the planner live for this one call, so the sources and the answer set below
    // belong to this plan alone.
    PlanningHost host(request.options);
    TrackConverter planner(host);
    const std::filesystem::path source = platform::pathFromUtf8(request.fileName);
    const std::vector<std::filesystem::path> sources = platform::pathsFromUtf8(request.runSources);
    // Without run sources the track counts as the only one of its run. The sources and the answer
    // must be set before planOutput, which decides by them.
    planner.setRunSources(sources.empty() ? std::vector{source} : sources);
    planner.setLastAnswer(request.answerInForce);
    return planner.planOutput(source, version, bytes);
}

std::string previewPosition(std::size_t index, std::size_t count) {
    // Places are shown counted from 1, so index 1 of 5 gives "2 / 5"; without this case an empty
    // choice would read "1 / 0".
    if (count == 0)
        return "0 / 0";
    return text::tr("{index} / {count}",
                    {{"index", std::to_string(index + 1)}, {"count", std::to_string(count)}});
}

std::string previewNameText(const PreviewPage& page) {
    return terminalText(paths::fileNamePart(page.fileName));
}

std::string previewFolderText(const PreviewPage& page) {
    return terminalText(paths::pathPart(page.fileName));
}

std::string previewWholeName(const PreviewPage& page) {
    return terminalText(page.fileName);
}

bool previewShowsPictures(const PreviewPage& page) {
    return page.error.empty();
}

std::string previewVersionLine(const PreviewPage& page) {
    return page.cellMapNote.empty() ? page.version
                                    : text::tr("{version}; {note}", {{"version", page.version},
                                                                     {"note", page.cellMapNote}});
}

PreviewPage emptyPreviewPage() {
    PreviewPage page;
    page.position = previewPosition(0, 0);
    page.error = text::tr("No track chosen: name one in the box or choose some with \"...\"");
    return page;
}

PreviewPage drawingPreviewPage(const PreviewRequest& request, const PreviewPage& shown) {
    // Pictures and texts carry over from a page of the same file without an error. Otherwise the
    // page starts blank, so that another track's pictures do not appear under this name.
    PreviewPage page =
        shown.fileName == request.fileName && shown.error.empty() ? shown : PreviewPage{};
    // Copied field by field, because assigning the whole frame would wipe the pictures and the
    // loaded texts just kept.
    const PreviewPage frame = pageFrame(request);
    page.fileName = frame.fileName;
    page.index = frame.index;
    page.count = frame.count;
    page.position = frame.position;
    page.canGoBack = frame.canGoBack;
    page.canGoOn = frame.canGoOn;
    page.error.clear();
    page.drawing = true;
    // The texts that follow the options, for the version already read.
    if (page.version.empty()) {
        // No version has been read yet, as for a newly chosen file, so there is nothing to plan an
        // output from.
        page.afterTitle = frame.afterTitle;
        page.output.clear();
    } else {
        page.afterTitle = afterTitle(request.options, needsUpgrade(page.versionNumber));
        // No byte count is passed, so the output's size is not checked here. The finished page
        // plans again with the real size and may then show a failure that this line does not.
        const OutputPlan plan = planPreviewOutput(request, page.versionNumber);
        page.output = executeLineText(plan);
        namePictures(page, plan);
    }
    // The note depends on the options, so it is made anew from the coverage kept with the page.
    noteCellMap(page, request);
    return page;
}

// Fills the texts first and the pictures after them. The flag is looked at before each of the two
// drawings, not during one, so a superseded page comes back with its texts but without one or both
// pictures and without the output line.
PreviewPage makePreviewPage(const PreviewRequest& request, const std::atomic<bool>& superseded) {
    PreviewPage page = pageFrame(request);
    try {
        const std::filesystem::path source = platform::pathFromUtf8(request.fileName);
        TGRTrack track;
        LoadTrack(track, source);
        page.author = terminalText(text::windowsTextToUtf8(track.ShortText));
        page.comment = terminalText(text::windowsTextToUtf8(track.Comment));
        page.version = versionText(track.Version);
        page.versionNumber = track.Version;
        page.cellMapCoverage = cellMapCoverage(track.LMap, track.LMapCount);
        // Needs the version, its number and the coverage set just above; with the version still
        // empty the note would stay blank.
        noteCellMap(page, request);
        page.afterTitle = afterTitle(request.options, needsUpgrade(track.Version));
        PictureOptions options;
        options.size = request.pictureSize;
        options.legend = false; // the window shows the legend beside the pictures
        options.labelScale = request.labelScale;
        if (superseded)
            return page;
        page.before = renderTrack(track, options);
        if (superseded)
            return page;
        // Changes the loaded record in place, so the "before" picture has to be drawn ahead of it.
        transformTrack(track, request.options);
        page.after = renderTrack(track, options);
        // The transformed track is serialized here just to learn its size, which lets the planner
        // check the output against it.
        const OutputPlan plan =
            planPreviewOutput(request, track.Version, serializeTrack(track).size());
        page.output = executeLineText(plan);
        namePictures(page, plan);
    } catch (const std::exception& e) {
        // The exception may come after some fields were filled, for example while the second
        // picture is drawn, so what was taken from the track is set back to its empty state below.
        page.error = terminalText(loadErrorText(e));
        const auto* trackError = dynamic_cast<const TrackError*>(&e);
        page.author.clear();
        page.comment.clear();
        page.version.clear();
        page.versionNumber = 0;
        page.cellMapCoverage = layout::kGridCells;
        page.cellMapNote.clear();
        // A TrackError gives the "will fail" line with its reason; for another exception the
        // output line stays empty and the error text alone explains it.
        page.output =
            trackError
                ? executeLineText({OutputPlan::Kind::LoadFails, {}, failureReason(*trackError)})
                : std::string();
        page.before = {};
        page.after = {};
    }
    return page;
}

PreviewPage makePreviewPage(const PreviewRequest& request) {
    // This flag stays false, so neither early return is taken and both pictures are drawn unless
    // an error occurs.
    const std::atomic<bool> never{false};
    return makePreviewPage(request, never);
}

} // namespace mc
