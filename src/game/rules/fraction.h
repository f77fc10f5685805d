#pragma once
// An exact non-negative rational number on 128-bit integers, kept in lowest terms. The
// machine's chances have small denominators (a few hundred thousand per reel), so the
// chances of whole spins, their expected pay and the variance of the pay all fit; every
// operation checks for overflow and throws std::overflow_error rather than give a wrong
// figure.
#include <iosfwd>
#include <string>

namespace plum::par {

__extension__ typedef unsigned __int128 Uint128;

class Fraction {
public:
    Fraction() = default;
    Fraction(Uint128 numerator, Uint128 denominator = 1);  // NOLINT: whole numbers convert

    Uint128 numerator() const { return num_; }
    Uint128 denominator() const { return den_; }

    // Nearest long double; only the last step of a figure leaves exact arithmetic.
    long double toLongDouble() const;

    friend Fraction operator+(const Fraction& a, const Fraction& b);
    // Throws std::domain_error when b > a: these fractions are never negative.
    friend Fraction operator-(const Fraction& a, const Fraction& b);
    friend Fraction operator*(const Fraction& a, const Fraction& b);
    friend Fraction operator/(const Fraction& a, const Fraction& b);
    friend bool operator==(const Fraction& a, const Fraction& b) = default;

private:
    Uint128 num_ = 0;
    Uint128 den_ = 1;
};

Uint128 gcd(Uint128 a, Uint128 b);
Uint128 lcm(Uint128 a, Uint128 b);  // throws std::overflow_error
Uint128 checkedMul(Uint128 a, Uint128 b);
Uint128 checkedAdd(Uint128 a, Uint128 b);

std::string toString(Uint128 value);
std::string toString(const Fraction& f);  // "n/d", or "n" for a whole number
std::ostream& operator<<(std::ostream& out, const Fraction& f);

}  // namespace plum::par
