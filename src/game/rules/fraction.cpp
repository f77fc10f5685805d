/*
 * Does exact arithmetic on unsigned 128-bit fractions. Every result passes through the reducing
 * constructor, so operands always arrive in lowest terms, and products and sums go through checked
 * helpers because unsigned overflow would otherwise wrap silently.
 */
#include "game/rules/fraction.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace plum::par {

// Euclid's algorithm; gcd(a, 0) is a, and the result is 0 only when both are 0.
Uint128 gcd(Uint128 a, Uint128 b) {
    while (b != 0) {
        const Uint128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

Uint128 checkedMul(Uint128 a, Uint128 b) {
    Uint128 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("exact arithmetic: product exceeds 128 bits");
    return product;
}

Uint128 checkedAdd(Uint128 a, Uint128 b) {
    Uint128 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw std::overflow_error("exact arithmetic: sum exceeds 128 bits");
    return sum;
}

// Dividing before multiplying keeps the intermediate small: for 4 and 6, 4 / 2 * 6 = 12.
Uint128 lcm(Uint128 a, Uint128 b) {
    if (a == 0 || b == 0) return 0;
    return checkedMul(a / gcd(a, b), b);
}

// Reducing here is what lets the memberwise == compare values: 2/4 is stored as 1/2, and 0/7 as
// 0/1.
Fraction::Fraction(Uint128 numerator, Uint128 denominator) : num_(numerator), den_(denominator) {
    if (den_ == 0) throw std::domain_error("fraction with denominator 0");
    const Uint128 g = gcd(num_, den_);
    num_ /= g;
    den_ /= g;
}

long double Fraction::toLongDouble() const {
    return static_cast<long double>(num_) / static_cast<long double>(den_);
}

namespace {

// a/b and c/d over their least common denominator: {a', c', lcm}.
struct Aligned {
    Uint128 a, c, den;
};

// For 1/6 and 1/4 the gcd is 2, the scales are 2 and 3, and the result is {2, 3, 12}.
Aligned align(const Fraction& x, const Fraction& y) {
    const Uint128 g = gcd(x.denominator(), y.denominator());
    const Uint128 xScale = y.denominator() / g;
    const Uint128 yScale = x.denominator() / g;
    return {checkedMul(x.numerator(), xScale), checkedMul(y.numerator(), yScale),
            checkedMul(x.denominator(), xScale)};
}

}  // namespace

Fraction operator+(const Fraction& a, const Fraction& b) {
    const Aligned s = align(a, b);
    return {checkedAdd(s.a, s.c), s.den};
}

Fraction operator-(const Fraction& a, const Fraction& b) {
    const Aligned s = align(a, b);
    // Tested before subtracting, since an unsigned difference below zero would wrap to a huge
    // value.
    if (s.c > s.a) throw std::domain_error("exact arithmetic: negative difference");
    return {s.a - s.c, s.den};
}

// For 4/9 * 3/8, g1 is 4 and g2 is 3, leaving 1/6 without ever forming 12/72.
Fraction operator*(const Fraction& a, const Fraction& b) {
    // Cancelling crosswise first keeps the intermediate products as small as the result.
    const Uint128 g1 = gcd(a.numerator(), b.denominator());
    const Uint128 g2 = gcd(b.numerator(), a.denominator());
    return {checkedMul(a.numerator() / g1, b.numerator() / g2),
            checkedMul(a.denominator() / g2, b.denominator() / g1)};
}

Fraction operator/(const Fraction& a, const Fraction& b) {
    if (b.numerator() == 0) throw std::domain_error("exact arithmetic: division by 0");
    return a * Fraction(b.denominator(), b.numerator());
}

// Digits come out lowest first and are reversed at the end; the do-while makes 0 print as "0", not
// an empty string.
std::string toString(Uint128 value) {
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string toString(const Fraction& f) {
    if (f.denominator() == 1) return toString(f.numerator());
    return toString(f.numerator()) + "/" + toString(f.denominator());
}

std::ostream& operator<<(std::ostream& out, const Fraction& f) {
    return out << toString(f);
}

}  // namespace plum::par
