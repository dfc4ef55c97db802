/*
 * Implements the degree-based angle, vector, interpolation and hit-test helpers. Direction queries
 * go through ATan2, which yields -180..180, and differences between two vectors are then brought
 * into one turn by WrapMod. Nothing is kept between calls. The hit tests work out their answer
 * before drawHit is called, so drawing cannot change a result.
 */
#include "math/math.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"

namespace qm {

namespace {

constexpr double kPi = 3.14159265358979323846;
float deg(double radians) { return static_cast<float>(radians * 180.0 / kPi); }
double rad(double degrees) { return degrees * kPi / 180.0; }
float ATan2(float y, float x) { return deg(std::atan2(y, x)); }

// Hands a tested rectangle and its point to the sink's canvas, if any.
void drawHit(const HitTestDebug* sink, float x, float y, float w, float h, float mx, float my, Vec4 fill,
             bool redMark) {
    if (sink && sink->canvas) sink->canvas->drawTested(x, y, w, h, mx, my, fill, redMark);
}

}  // namespace

float TVector::GetAngle() const { return ATan2(_y, _x); }

float TVector::GetAngle2(const TVector& v) const {
    // The added 180 puts equal directions at 180, so the distance from 180 is the gap: right
    // against down gives 180 + 0 - 90 = 90, then |90 - 180| = 90.
    float d = WrapMod(180.0f + GetAngle() - v.GetAngle(), 360);
    return std::fabs(d - 180.0f);
}

float TVector::GetAngle3(const TVector& v) const {
    float d = WrapMod(GetAngle() - v.GetAngle(), 360);
    float t = 180.0f - d;
    // The sign is positive while d is below 180 and negative above it: d = 270 gives -90. Exactly
    // opposite directions have sign 0, so the result is 0.
    float s = t > 0 ? 1.0f : (t < 0 ? -1.0f : 0.0f);
    return s * (180.0f - std::fabs(180.0f - d));
}

float TVector::GetLength() const { return std::sqrt(_x * _x + _y * _y); }

TVector TVector::GetUnit() const {
    TVector u = Clone();
    float len = GetLength();
    if (len != 0.0f) u.Divide(len, len);
    return u;
}

TVector& TVector::Rotate(float angle) {
    const double c = std::cos(rad(angle)), s = std::sin(rad(angle));
    // Both old coordinates are kept because _x is overwritten before _y is computed.
    const double x = _x, y = _y;
    _x = static_cast<float>(x * c - y * s);
    _y = static_cast<float>(x * s + y * c);
    return *this;
}

TVector MakeVector(float x, float y) { return TVector(x, y); }

float WrapMod(float value, std::uint16_t modulus) {
    float m = static_cast<float>(modulus);
    float r = std::fmod(value, m);
    // fmod keeps the sign of value, so -30 stays -30 and becomes 330 here.
    if (r < 0) r += m;
    if (r >= m) r = 0;  // a tiny negative remainder rounds up to the modulus
    return r;
}

float Clamp(float a, float b, float v) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    return std::min(std::max(v, lo), hi);
}

// Takes one step at most, and the limits are 0 and 360 whatever the period.
double WrapAngle(double angle, double period) {
    if (angle < 0) return angle + period;
    if (angle > 360) return angle - period;
    return angle;
}

float PointAngle(float x1, float y1, float x2, float y2) { return ATan2(y2 - y1, x2 - x1); }

float PointDistance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// Degrees to go down from a to b, both within the same turn: 10 to 350 gives 10 + 360 - 350 = 20.
float AngleGapLeft(float a, float b) {
    if (a > b) return a - b;
    if (a < b) return a + 360.0f - b;
    return 0.0f;
}

float AngleGapRight(float a, float b) {
    if (b > a) return b - a;
    if (b < a) return b + 360.0f - a;
    return 0.0f;
}

// t is not clamped, so values outside 0..1 extrapolate.
float Lerp(float a, float b, float t) { return (b - a) * t + a; }

bool CircRectsOverlap(float x, float y, float w, float h, float cx, float cy, float r, int debug,
                      const HitTestDebug* sink) {
    if ((w < 0 || h < 0) && sink && sink->log) sink->log->line("Error Msg CircRectsOverlap Math");
    // (nx, ny) becomes the rectangle's point nearest the centre; a centre inside is its own
    // nearest point.
    float nx = cx;
    if (cx < x) nx = x;
    if (nx > x + w) nx = x + w;
    float ny = cy;
    if (cy < y) ny = y;
    if (ny > y + h) ny = y + h;
    const float dx = cx - nx, dy = cy - ny;
    // Comparing squares avoids a root; strict, so a circle that only touches does not overlap.
    const bool hit = dx * dx + dy * dy < r * r;
    if (debug) drawHit(sink, x, y, w, h, cx, cy, Vec4{255, 255, 255, 0.3f}, false);
    return hit;
}

bool PointInRect(float x, float y, float w, float h, float px, float py, int debug, const HitTestDebug* sink) {
    const bool in = x <= px && px <= x + w && y <= py && py <= y + h;
    if (in && debug && sink && sink->debugMode) drawHit(sink, x, y, w, h, px, py, Vec4{255, 173, 0, 0.1f}, false);
    return in;
}

bool PointInRectOffset(float x, float y, float w, float h, float px, float py, int debug, const HitTestDebug* sink) {
    // The shifted point is tested, but the drawing receives the original one.
    const float sx = px + 40, sy = py + 15;
    const bool in = x <= sx && sx <= x + w && y <= sy && sy <= y + h;
    if (in && debug && sink && sink->debugMode) drawHit(sink, x, y, w, h, px, py, Vec4{255, 255, 255, 0.3f}, true);
    return in;
}

bool PointInCorners(float x1, float y1, float x2, float y2, float px, float py, int debug, const HitTestDebug* sink) {
    const bool in = x1 <= px && px <= x2 && y1 <= py && py <= y2;
    if (in && debug) drawHit(sink, x1, y1, x2 - x1, y2 - y1, px, py, Vec4{255, 255, 255, 0.3f}, true);
    return in;
}

}  // namespace qm
