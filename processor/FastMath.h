#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/** Inline double-precision tangent and exponential for the band filter's per-sample work.
    Both are accurate to a few units in the last place of a double, far below the single-precision
    rounding that follows them, and they keep the hot loop free of library calls so that the two
    channels' chains can run side by side. */
struct FastMath
{
    /** Tangent of x for 0 <= x < pi / 2 (the band filter's warped cutoff). */
    static double tan (double x) noexcept
    {
        constexpr double fourOverPi = 1.27323954473516268615;
        constexpr double dp1 = 7.853981554508209228515625e-1;
        constexpr double dp2 = 7.94662735614792836714e-9;
        constexpr double dp3 = 3.06161699786838294307e-17;

        // Fold onto [-pi/4, pi/4] around 0 or pi/2.
        const bool upperHalf = x * fourOverPi >= 1.0;
        const double y = upperHalf ? 2.0 : 0.0;
        const double z = ((x - y * dp1) - y * dp2) - y * dp3;
        const double zz = z * z;

        const double p = (-1.30936939181383777646e4 * zz + 1.15351664838587416140e6) * zz - 1.79565251976484877988e7;
        const double q = (((zz + 1.36812963470692954678e4) * zz - 1.32089234440210967447e6) * zz
                          + 2.50083801823357915839e7) * zz - 5.38695755929454629881e7;
        // tan z = (z q + z zz p) / q; above pi/4 the reciprocal, with one division either way.
        const double numerator = z * q + z * (zz * p);
        return upperHalf ? -q / numerator : numerator / q;
    }

    /** e^x for |x| <= 700. */
    static double exp (double x) noexcept
    {
        double scale, p, q;
        expParts (x, scale, p, q);
        return scale * ((q + p) / (q - p));
    }

    /** Hyperbolic tangent of a single-precision value, rounded to single precision. */
    static float tanh32 (float x) noexcept
    {
        const double d = (double) x;

        if (std::abs (d) < 1.0e-4)
            return (float) (d - d * d * d * (1.0 / 3.0));

        if (d != d)
            return x;

        if (d > 10.0)
            return 1.0f;

        if (d < -10.0)
            return -1.0f;

        // With e^2x = 2^n (q + p) / (q - p) from the exponential's own fraction, the tangent
        // (e^2x - 1) / (e^2x + 1) needs a single division.
        double scale, p, q;
        expParts (2.0 * d, scale, p, q);
        const double a = scale * (q + p);
        const double b = q - p;
        return (float) ((a - b) / (a + b));
    }

private:
    static void expParts (double x, double& scale, double& p, double& q) noexcept
    {
        constexpr double log2e = 1.4426950408889634073599;
        constexpr double c1 = 6.93145751953125e-1;
        constexpr double c2 = 1.42860682030941723212e-6;
        constexpr double roundingShift = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer

        const double n = (log2e * x + roundingShift) - roundingShift;
        double r = x - n * c1;
        r = r - n * c2;

        const double rr = r * r;
        p = r * ((1.26177193074810590878e-4 * rr + 3.02994407707441961300e-2) * rr + 9.99999999999999999910e-1);
        q = ((3.00198505138664455042e-6 * rr + 2.52448340349684104192e-3) * rr + 2.27265548208155028766e-1) * rr
            + 2.00000000000000000009e0;

        // 2^n through the exponent bits.
        const auto bits = (std::uint64_t) ((std::int64_t) n + 1023) << 52;
        std::memcpy (&scale, &bits, sizeof (scale));
    }
};
