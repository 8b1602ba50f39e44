#include "track_picture.h"

#include "label_placement.h"
#include "track_legend.h"
#include "track_marks.h"
#include "track_surface.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace mc {

namespace {

constexpr int kMostLineMask = 1024; // the racing line's mask for the labels, pixels each way

// The marks in their order, each over those before: the numbers last, over every mark, each
// where it hides no car, no other number and none of the racing line; the legend over
// everything.
void paintOverlays(Image& image, const TGRTrack& track, double scale, const PictureOptions& options,
                   PictureLabels* record) {
    const double labelScale = options.labelScale;
    MarkPainter marks(image, scale);
    const LabelSize labelSize = labelSizeFor(options.size, labelScale);
    LabelPlacer labels(image, labelSize);
    labels.recordInto(record);
    marks.objects(track);
    marks.path(track.PathB, track.PathBCount, kPitLine, 1.6, false);
    marks.gates(track);
    marks.pitCrews(track);
    // The track's shape over the other marks, however many they are: only the cars and the
    // numbers lie on it.
    marks.racingLine(track, kRacingLine);
    marks.grid(track);
    if (options.labels && labelSize.em > 0) {
        labels.keepOffLine(
            LineMask(racingLineAlone(track, options.size, scale, kMostLineMask), options.size));
        keepCarsClear(labels, marks, track);
        placeGridNumbers(labels, marks, track);
        placeGateNumbers(labels, marks, track);
    }
    if (options.legend) {
        const int corner = paintLegendInCorner(image, marks, track, labelScale);
        if (record)
            record->legendCorner = corner;
    }
}

Image renderRecording(const TGRTrack& track, const PictureOptions& options, PictureLabels* record) {
    if (options.size < 1 || options.size > kMaxPictureSize)
        throw std::invalid_argument("picture size " + std::to_string(options.size) +
                                    " is not within 1.." + std::to_string(kMaxPictureSize));
    if (!(options.labelScale > 0 && options.labelScale <= 16))
        throw std::invalid_argument("label scale " + std::to_string(options.labelScale) +
                                    " is not within 0..16");
    Image image = surfaceImage(track, options.size);
    if (options.overlays)
        paintOverlays(image, track, std::max(options.size / 512.0, 0.6), options, record);
    return image;
}

} // namespace

Image renderTrack(const TGRTrack& track, const PictureOptions& options) {
    return renderRecording(track, options, nullptr);
}

PictureLabels pictureLabels(const TGRTrack& track, const PictureOptions& options) {
    PictureLabels labels;
    renderRecording(track, options, &labels);
    return labels;
}

Image renderTrack(const TGRTrack& track, int size) {
    return renderTrack(track, PictureOptions{size, true, size >= 384});
}

Image renderThumbnail(const TGRTrack& track, int size) {
    PictureOptions options;
    options.size = size;
    options.legend = false;
    options.labels = size >= kSmallestLabelledThumbnail;
    return renderTrack(track, options);
}

} // namespace mc
