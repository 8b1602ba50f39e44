#pragma once
// The marks of a track picture over its surfaces: the racing line with arrows, the pit lane
// line, the checkpoints (the last, the start/finish line, chequered), the starting grid as
// cars, the pit crews and the other objects; each also alone, for the legend's samples.

#include "canvas.h"
#include "image.h"
#include "stroke_layer.h"
#include "track/track.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mc {

// Overlay colours.
inline constexpr Rgba kOutline{16, 16, 20, 255};
inline constexpr Rgba kRacingLine{255, 168, 0, 255};
inline constexpr Rgba kPitLine{64, 168, 255, 255};
inline constexpr Rgba kGate{255, 255, 255, 255};
inline constexpr Rgba kGridCar{232, 36, 36, 255};
inline constexpr Rgba kPitCrew{64, 168, 255, 255};
inline constexpr Rgba kObject{40, 36, 32, 255};
inline constexpr Rgba kObjectRing{250, 250, 240, 255};
inline constexpr Rgba kLabelText{255, 255, 255, 255};

inline constexpr std::size_t kGridPlaces = 6; // the first six placements are the starting grid

// How many cars of the starting grid the track holds.
std::size_t gridCount(const TGRTrack& track);

class MarkPainter {
  public:
    // `scale`: picture pixels a cell; the picture is square.
    MarkPainter(Image& image, double scale)
        : m_image(image), m_canvas(image), m_size(image.width), m_scale(scale) {}

    double scale() const { return m_scale; }
    Canvas& canvas() { return m_canvas; }

    // A point of the map (0..1024 each way) on the picture.
    Point at(std::uint16_t x, std::uint16_t y) const {
        return {x * m_size / 1024.0, y * m_size / 1024.0};
    }
    // The unit direction of an angle in ten-thousandths of a radian, clockwise from +x.
    static Point heading(std::uint16_t angle);

    // The objects: the placements after the starting grid.
    void objects(const TGRTrack& track);
    // The racing line: PathA with arrows.
    void racingLine(const TGRTrack& track, Rgba colour);
    // The line through the first `count` points, each piece drawn once, with arrow heads
    // along it when `arrows`; `width` in pixels at one pixel a cell.
    void path(const std::vector<TPathPoint>& points, std::size_t count, Rgba colour, double width,
              bool arrows);
    // White lines, the last (the start/finish line) chequered.
    void gates(const TGRTrack& track);
    void pitCrews(const TGRTrack& track);
    // The starting grid's cars.
    void grid(const TGRTrack& track);

    void arrowHead(Point centre, Point d, Rgba colour);
    void pitCrew(Point p, Point d);
    // A car seen from above, with a white spot at the front.
    void car(Point c, Point d);
    // The start/finish line: black and white squares.
    void chequered(Point a, Point b);

  private:
    // A batch of strokes of the given widths, in memory kept from batch to batch.
    StrokeLayer& layer(double width, double outlineWidth);
    // Arrow heads every so often along the line, pointing from one point to the next.
    void arrowsAlong(const std::vector<Point>& line, Rgba colour);
    // A box with a pointed nose, 11 x 6 pixels at one pixel a cell.
    void carShape(Point c, Point d, double grow, Rgba colour);

    Image& m_image;
    Canvas m_canvas;
    int m_size;
    double m_scale; // pixels a cell, at least 0.6 so that small pictures keep visible marks
    std::optional<StrokeLayer> m_layer;
};

// The racing line alone as MarkPainter draws it on a picture `size` pixels wide at `scale`
// pixels a cell (arrows and all, white on black), on a picture of at most `most` pixels
// each way: the same line shrunk where `size` is larger.
Image racingLineAlone(const TGRTrack& track, int size, double scale, int most);

} // namespace mc
