// The one placement rule for drawn frames, shared by the renderer (forward,
// as copy parameters) and the collision test (inverse, screen to pixel), so
// that what is hit is exactly what is drawn.
//
// A frame pixel p lands on screen at  position + R(rotation) * S * (p - handle)
// with S = diag(scaleX, scaleY) (a negative scale mirrors about the handle)
// and R turning clockwise on the y-down screen.
#pragma once

#include <cmath>

namespace qm {

// A rectangle given with a negative width or height made to run right and
// down from its corner; false when a value is not a finite number.
inline bool normalRect(float& x, float& y, float& w, float& h) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return false;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return true;
}

struct FramePlacement {
    float x = 0, y = 0;              // where the handle lands
    float handleX = 0, handleY = 0;  // inside the frame, in frame pixels
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // degrees, clockwise on screen
    int cellWidth = 0, cellHeight = 0;

    bool visible() const { return scaleX != 0 && scaleY != 0 && cellWidth > 0 && cellHeight > 0; }
};

// Parameters for a renderer copy that mirrors the source inside the
// destination rectangle and then turns the rectangle about `center`
// (relative to its top-left corner).
struct CopyGeometry {
    float dstX, dstY, dstW, dstH;
    float centerX, centerY;
    double angle;
    bool flipX, flipY;
};

inline CopyGeometry copyGeometry(const FramePlacement& p) {
    const float ax = std::fabs(p.scaleX), ay = std::fabs(p.scaleY);
    CopyGeometry g{};
    g.flipX = p.scaleX < 0;
    g.flipY = p.scaleY < 0;
    g.dstW = p.cellWidth * ax;
    g.dstH = p.cellHeight * ay;
    // A mirrored axis shows source column u at (cellWidth - u) inside the
    // rectangle, so the handle sits at the mirrored offset there.
    g.centerX = (g.flipX ? p.cellWidth - p.handleX : p.handleX) * ax;
    g.centerY = (g.flipY ? p.cellHeight - p.handleY : p.handleY) * ay;
    g.dstX = p.x - g.centerX;
    g.dstY = p.y - g.centerY;
    g.angle = p.rotation;
    return g;
}

// Whether the frame as placed may cover any point of the rectangle (x, y,
// w, h), within one unit: never false when a pixel of the frame lies there.
// Cheap (no trigonometry), so a pixel-exact test can be skipped for the many
// frames nowhere near the rectangle. A turned frame is bounded by the circle
// its corners turn on.
// An invisible frame (no scale, no cell) may pass: the exact test rules it out.
inline bool frameMayTouch(const FramePlacement& p, float x, float y, float w, float h) {
    float left, right, top, bottom;
    if (p.rotation == 0) {
        const float a = p.x - p.handleX * p.scaleX, b = p.x + (p.cellWidth - p.handleX) * p.scaleX;
        const float c = p.y - p.handleY * p.scaleY, d = p.y + (p.cellHeight - p.handleY) * p.scaleY;
        // Each side by its own compare: min and max with no branch (a
        // mirrored frame swaps the sides).
        left = a < b ? a : b, right = a > b ? a : b, top = c < d ? c : d, bottom = c > d ? c : d;
    } else {
        const float ax = std::fabs(p.scaleX), ay = std::fabs(p.scaleY);
        const float hx = std::fabs(p.handleX), wx = std::fabs(p.cellWidth - p.handleX);
        const float hy = std::fabs(p.handleY), wy = std::fabs(p.cellHeight - p.handleY);
        const float dx = (hx > wx ? hx : wx) * ax, dy = (hy > wy ? hy : wy) * ay;
        const float r = std::sqrt(dx * dx + dy * dy);
        left = p.x - r, right = p.x + r, top = p.y - r, bottom = p.y + r;
    }
    // NaN anywhere compares false and keeps the exact test.
    return !(x > right + 1 || x + w < left - 1 || y > bottom + 1 || y + h < top - 1);
}

// Maps frame coordinates to the screen and screen points back into frame
// coordinates.
class PlacementMath {
public:
    explicit PlacementMath(const FramePlacement& p) : p_(p) {
        if (p.rotation == 0) return;  // the usual unturned frame needs no trigonometry
        const double radians = p.rotation * 3.14159265358979323846 / 180.0;
        cos_ = static_cast<float>(std::cos(radians));
        sin_ = static_cast<float>(std::sin(radians));
    }
    // Frame coordinates (fractional: pixel (i, j) covers [i, i+1) x [j, j+1)).
    void toFrame(float sx, float sy, float& u, float& v) const {
        const float dx = sx - p_.x, dy = sy - p_.y;
        const float rx = cos_ * dx + sin_ * dy;  // undo the clockwise turn
        const float ry = -sin_ * dx + cos_ * dy;
        u = rx / p_.scaleX + p_.handleX;
        v = ry / p_.scaleY + p_.handleY;
    }

    void toScreen(float u, float v, float& sx, float& sy) const {
        const float dx = (u - p_.handleX) * p_.scaleX, dy = (v - p_.handleY) * p_.scaleY;
        sx = p_.x + cos_ * dx - sin_ * dy;
        sy = p_.y + sin_ * dx + cos_ * dy;
    }

private:
    FramePlacement p_;
    float cos_ = 1, sin_ = 0;
};

}  // namespace qm
