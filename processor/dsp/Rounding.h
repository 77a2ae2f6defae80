#pragma once

#include <cmath>

namespace korvo
{

/** Nearest whole number with halves to even (2.5 gives 2, 3.5 gives 4), whatever the
    current floating-point rounding mode. */
template <typename Float>
inline Float roundHalfEven (Float x) noexcept
{
    const auto lower = std::floor (x);
    const auto diff = x - lower;

    if (diff < Float (0.5))
        return lower;

    if (diff > Float (0.5))
        return lower + Float (1);

    return std::fmod (lower, Float (2)) == Float (0) ? lower : lower + Float (1);
}

} // namespace korvo
