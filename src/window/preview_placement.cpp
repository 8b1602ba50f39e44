#include "window/preview_placement.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace mc {

namespace {

using Where = PreviewPlacement::Where;

int scaled(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

// The side of the largest pictures whose frame fits `width` x `height`, at most `largest`.
int pictureSideFor(int width, int height, const PreviewFrameNeeds& needs, int largest) {
    return std::min({(width - needs.extraWidth) / 2, height - needs.extraHeight, largest});
}

int clampTo(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

} // namespace

PreviewPlacement placePreview(const Rect& mainFrame, const Rect& keep,
                              const PreviewFrameNeeds& needs, const Rect& workArea) {
    const int largest = scaled(kLargestPreviewPicture, needs.scale);
    const int smallest = scaled(kSmallestPreviewPicture, needs.scale);
    const int shrunk = scaled(kShrunkPreviewPicture, needs.scale);
    const int gap = scaled(kPreviewGap, needs.scale);
    const auto frameOf = [&](int side) {
        return Rect{0, 0, 2 * side + needs.extraWidth, side + needs.extraHeight};
    };

    // Beside the main window: the room on each side, in the order tried.
    const struct {
        Where where;
        int width;
        int height;
    } sides[] = {
        {Where::Right, workArea.right() - (mainFrame.right() + gap), workArea.height},
        {Where::Left, mainFrame.left - gap - workArea.left, workArea.height},
        {Where::Below, workArea.width, workArea.bottom() - (mainFrame.bottom() + gap)},
        {Where::Above, workArea.width, mainFrame.top - gap - workArea.top},
    };
    for (const int least : {smallest, shrunk})
        for (const auto& side : sides) {
            const int picture = pictureSideFor(side.width, side.height, needs, largest);
            if (picture < least)
                continue;
            Rect frame = frameOf(picture);
            const int levelTop =
                clampTo(mainFrame.top, workArea.top, workArea.bottom() - frame.height);
            const int levelLeft =
                clampTo(mainFrame.left, workArea.left, workArea.right() - frame.width);
            switch (side.where) {
            case Where::Right:
                frame.left = mainFrame.right() + gap;
                frame.top = levelTop;
                break;
            case Where::Left:
                frame.left = mainFrame.left - gap - frame.width;
                frame.top = levelTop;
                break;
            case Where::Below:
                frame.left = levelLeft;
                frame.top = mainFrame.bottom() + gap;
                break;
            case Where::Above:
            case Where::OverMainWindow:
                frame.left = levelLeft;
                frame.top = mainFrame.top - gap - frame.height;
                break;
            }
            return {side.where, frame, picture};
        }

    // Nowhere beside it: over the main window where it hides "Execute" and the check boxes
    // least, then the least of the window, then as far to the top left as it can.
    const auto bestSpot = [&](int picture) {
        const Rect frame = frameOf(picture);
        const int xs[] = {
            workArea.left,     mainFrame.left - frame.width,    keep.left - gap - frame.width,
            mainFrame.left,    mainFrame.right() - frame.width, keep.right() + gap,
            mainFrame.right(), workArea.right() - frame.width};
        const int ys[] = {
            workArea.top,       mainFrame.top - frame.height,      keep.top - gap - frame.height,
            mainFrame.top,      mainFrame.bottom() - frame.height, keep.bottom() + gap,
            mainFrame.bottom(), workArea.bottom() - frame.height};
        bool first = true;
        std::tuple<bool, long long, long long> best{};
        Rect chosen = frame;
        for (const int x : xs)
            for (const int y : ys) {
                // Inside the work area; its top left corner first where the frame is larger.
                const Rect at{std::max(workArea.left, std::min(x, workArea.right() - frame.width)),
                              std::max(workArea.top, std::min(y, workArea.bottom() - frame.height)),
                              frame.width, frame.height};
                const std::tuple<bool, long long, long long> score{
                    at.intersects(keep), overlapArea(at, mainFrame),
                    static_cast<long long>(at.left - workArea.left) + (at.top - workArea.top)};
                if (first || score < best) {
                    first = false;
                    best = score;
                    chosen = at;
                }
            }
        return chosen;
    };
    // The least size (less only where the work area itself is smaller); smaller pictures,
    // down to the shrunk size, where only they leave the controls in view.
    const int least = std::max(
        1, std::min(smallest, pictureSideFor(workArea.width, workArea.height, needs, largest)));
    const int steps = 4; // 256, 224, 192, 160, 128 at 96 dpi
    for (int step = 0; step <= steps; ++step) {
        const int picture = least - (least - std::min(least, shrunk)) * step / steps;
        const Rect spot = bestSpot(picture);
        if (!spot.intersects(keep))
            return {Where::OverMainWindow, spot, picture};
    }
    return {Where::OverMainWindow, bestSpot(least), least};
}

} // namespace mc
