/*
 * Turns a front end's measurements into the label scale, the legend strip and the room the
 * placement rule needs. The label scale sets the strip's width and drawing; the strip's height
 * then goes back to layout pixels.
 */
#include "window/preview_scale.h"

#include "window/form_layout.h"

#include "picture/track_picture.h"

#include <algorithm>
#include <cmath>

namespace mc {

double dpiScale(double dpi) {
    // 144 dpi gives 1.5, while 72 dpi stays at 1.
    return std::max(1.0, dpi / 96.0);
}

double previewLabelScale(double devicePixelRatio, double dpi) {
    return devicePixelRatio * dpiScale(dpi);
}

int previewLegendWidth(double labelScale) {
    const form::PreviewDesign& d = form::kPreviewDesign;
    return std::min(kMaxPictureSize, static_cast<int>(std::floor(
                                         (d.minClientWidth - 2 * d.margin - 3) * labelScale)));
}

Image previewLegend(double labelScale) {
    return renderLegend(previewLegendWidth(labelScale), labelScale);
}

int previewLegendHeight(const Image& legend, double devicePixelRatio) {
    // Rounded up so the last drawn row has room: 45 rows at ratio 2 take 23 layout pixels.
    return static_cast<int>(std::ceil(legend.height / devicePixelRatio));
}

PreviewFrameNeeds previewFrameNeeds(double scale, int legendHeight, int frameWidth, int frameHeight,
                                    int lineHeight) {
    const form::PreviewRoom room = form::previewRoomAroundPictures(scale, legendHeight, lineHeight);
    return {room.width + frameWidth, room.height + frameHeight, scale};
}

} // namespace mc
