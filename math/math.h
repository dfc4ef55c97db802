// The small value types and geometry helpers the whole game shares. Angles are
// in degrees; y grows downwards, so a growing angle turns clockwise on screen
// and the direction of angle a is (cos a, sin a).
#pragma once

#include <cstdint>
#include <memory>

namespace qm {

constexpr float kDegToRad = 0.017453292519943295f;

class Log;

struct Point {
    std::int32_t x = 0, y = 0;
};
struct Vec2 {
    float x = 0, y = 0;
};
struct Vec4 {
    float r = 0, g = 0, b = 0, a = 0;
};  // a colour, or a rectangle x, y, w, h
struct Int4 {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
};

class TVector {
public:
    TVector() = default;
    TVector(float x, float y) : _x(x), _y(y) {}
    virtual ~TVector() = default;

    float GetX() const { return _x; }
    float GetY() const { return _y; }
    float SetX(float x) {
        _x = x;
        return 0;
    }
    float SetY(float y) {
        _y = y;
        return 0;
    }
    float Set(float x, float y) {
        _x = x;
        _y = y;
        return 0;
    }

    TVector& Add(float x, float y) {
        _x += x;
        _y += y;
        return *this;
    }
    TVector& AddVector(const TVector& v) { return Add(v._x, v._y); }
    TVector& Subtract(float x, float y) {
        _x -= x;
        _y -= y;
        return *this;
    }
    TVector& SubtractVector(const TVector& v) { return Subtract(v._x, v._y); }
    TVector& Multiply(float x, float y) {
        _x *= x;
        _y *= y;
        return *this;
    }
    TVector& MultiplyVector(const TVector& v) { return Multiply(v._x, v._y); }
    TVector& Divide(float x, float y) {
        _x /= x;
        _y /= y;
        return *this;
    }
    TVector& DivideVector(const TVector& v) { return Divide(v._x, v._y); }

    float GetAngle() const;
    float GetAngle2(const TVector& v) const;  // unsigned angle between, 0..180
    float GetAngle3(const TVector& v) const;  // signed difference, -180..180
    float GetLength() const;
    TVector GetUnit() const;
    float DotProduct(const TVector& v) const { return _x * v._x + _y * v._y; }
    TVector& Rotate(float angle);
    TVector Clone() const { return *this; }

    float _x = 0, _y = 0;
};

TVector MakeVector(float x, float y);
float WrapMod(float value, std::uint16_t modulus);
float Clamp(float a, float b, float v);
double WrapAngle(double angle, double period);
float PointAngle(float x1, float y1, float x2, float y2);
float PointDistance(float x1, float y1, float x2, float y2);
float AngleGapLeft(float a, float b);
float AngleGapRight(float a, float b);
float Lerp(float a, float b, float t);

// Where the hit tests draw what they test (a development aid). The drawing
// layer implements it (platform/hit_test_canvas.h): the tested rectangle
// filled in `fill` (r, g, b and the alpha in a), and a mark at the point,
// red when `redMark`; the drawing state is left as it was found.
class HitTestCanvas {
public:
    virtual void drawTested(float x, float y, float w, float h, float mx, float my, Vec4 fill, bool redMark) = 0;

protected:
    ~HitTestCanvas() = default;
};

// Where the hit tests draw and report what they test. debugMode mirrors the
// DebugMode setting.
struct HitTestDebug {
    HitTestCanvas* canvas = nullptr;
    Log* log = nullptr;
    int debugMode = 0;
};

// Hit tests. With `debug` set (and for PointInRect/PointInRectOffset also the
// DebugMode setting) they draw what they test into the sink's graphics; the
// sink's log hears about a negative rectangle. Without a sink nothing is
// drawn or logged.
bool CircRectsOverlap(float x, float y, float w, float h, float cx, float cy, float r, int debug = 0,
                      const HitTestDebug* sink = nullptr);
bool PointInRect(float x, float y, float w, float h, float px, float py, int debug = 0,
                 const HitTestDebug* sink = nullptr);
bool PointInRectOffset(float x, float y, float w, float h, float px, float py, int debug = 0,
                       const HitTestDebug* sink = nullptr);
bool PointInCorners(float x1, float y1, float x2, float y2, float px, float py, int debug = 0,
                    const HitTestDebug* sink = nullptr);

}  // namespace qm
