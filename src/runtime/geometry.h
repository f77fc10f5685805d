#pragma once
// Plain value types of the 2D layout: points and sizes in design units, colours.
#include <cmath>

namespace plum {

struct Vec2 {
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

// A colour with channels from 0 to 1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    // From red, green and blue in 0..255 and alpha in 0..1.
    static constexpr Color rgb255(int r, int g, int b, float a = 1) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a};
    }
    static constexpr Color white(float a = 1) { return {1, 1, 1, a}; }
    // The same colour at another alpha.
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(const Color&, const Color&) = default;
};

// An axis-aligned rectangle in design units (screen centre at 0, y up).
struct Rect {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;

    bool contains(Vec2 p) const {
        return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
    }
    Rect intersect(const Rect& o) const {
        return {std::fmax(left, o.left), std::fmax(bottom, o.bottom), std::fmin(right, o.right),
                std::fmin(top, o.top)};
    }
    bool empty() const { return right <= left || top <= bottom; }
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

}  // namespace plum
