#pragma once

#include "processor/dsp/Simd.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace simd
{
// The same helpers for plain scalars, so that one template serves a lane pair and a scalar.
inline double widen (float f) noexcept { return (double) f; }
inline float narrow (double d) noexcept { return (float) d; }
inline double absolute (double d) noexcept { return std::abs (d); }
inline bool less (double a, double b) noexcept { return a < b; }
inline bool greater (double a, double b) noexcept { return a > b; }
inline bool greaterOrEqual (double a, double b) noexcept { return a >= b; }
inline bool isNaN (double a) noexcept { return a != a; }
inline double select (bool m, double a, double b) noexcept { return m ? a : b; }
inline float select (bool m, float a, float b) noexcept { return m ? a : b; }
inline bool all (bool m) noexcept { return m; }
inline bool same (float a, float b) noexcept { return a == b; }

inline double powerOfTwo (double shiftedN) noexcept
{
    std::uint64_t bits;   // unsigned: shifting the exponent into place must not overflow
    std::memcpy (&bits, &shiftedN, sizeof (bits));
    bits = ((bits - 0x4338000000000000ULL) + 1023) << 52;
    double result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
}

/** A constant as one value or as a pair of lanes. */
template <typename D>
inline D constant (double c) noexcept
{
    if constexpr (std::is_same_v<D, double>)
        return c;
    else
        return splat (c);
}
} // namespace simd

/** Inline double-precision tangent, exponential and a single-precision tanh for the band
    filter's per-sample work, accurate to a few units in the last place of a double, far below
    the single-precision rounding that follows them. They keep the hot loop free of library
    calls, and the same code runs on one value or on a pair of lanes. */
struct FastMath
{
    /** Tangent of x for 0 <= x < pi / 2 (the band filter's warped cutoff). */
    template <typename D>
    static D tanOf (D x) noexcept
    {
        using namespace simd;
        const auto k = [] (double c) { return constant<D> (c); };

        // Fold onto [-pi/4, pi/4] around 0 or pi/2; the folded value is formed alongside, so the
        // comparison alone stands in the way of the polynomial.
        const auto upperHalf = greaterOrEqual (x, k (0.78539816339744830962));
        const D folded = ((x - k (2.0 * 7.853981554508209228515625e-1)) - k (2.0 * 7.94662735614792836714e-9))
                       - k (2.0 * 3.06161699786838294307e-17);
        const D z = select (upperHalf, folded, x);
        const D zz = z * z;
        const D zz2 = zz * zz;

        // A rational approximation, evaluated in two halves to keep the chain short.
        const D p = k (-1.30936939181383777646e4) * zz2 + (k (1.15351664838587416140e6) * zz - k (1.79565251976484877988e7));
        const D q = zz2 * ((zz2 + k (1.36812963470692954678e4) * zz) - k (1.32089234440210967447e6))
                  + (k (2.50083801823357915839e7) * zz - k (5.38695755929454629881e7));
        const D numerator = z * q + z * (zz * p);

        // tan z = numerator / q; above pi/4 the negative reciprocal, with one division either way.
        return select (upperHalf, k (0.0) - q, numerator) / select (upperHalf, numerator, q);
    }

    /** Tangent of 0 <= x <= 0.25 by its Taylor series up to x^15, within 2^-42 of the value: no
        division and a short chain, for the moving cutoff, which rarely strays above that. */
    template <typename D>
    static D tanSmallOf (D x) noexcept
    {
        const auto k = [] (double c) { return simd::constant<D> (c); };

        const D z = x * x;
        const D z2 = z * z;
        const D z4 = z2 * z2;
        const D a = k (1.0 / 3.0) + k (2.0 / 15.0) * z;
        const D b = k (17.0 / 315.0) + k (62.0 / 2835.0) * z;
        const D c = k (1382.0 / 155925.0) + k (21844.0 / 6081075.0) * z;
        const D series = (a + b * z2) + (c + k (929569.0 / 638512875.0) * z2) * z4;
        return x + (x * z) * series;
    }

    /** Hyperbolic tangent of |x| < 0.625 as x + x^3 P(x^2) / Q(x^2), a few units in the last
        place of a double; the two polynomials are split so that their chains stay short. */
    template <typename D>
    static D tanhSmallOf (D x) noexcept
    {
        const auto k = [] (double c) { return simd::constant<D> (c); };

        const D z = x * x;
        const D z2 = z * z;
        const D p = k (-9.64399179425052238628e-1) * z2 + (k (-9.92877231001918586564e1) * z + k (-1.61468768441708447952e3));
        const D q = z2 * (z + k (1.12811678491632931402e2)) + (k (2.23548839060100448583e3) * z + k (4.84406305325125486048e3));
        return x + (x * z) * (p / q);
    }

    /** tanh32Of by a shorter road where it surely gives the same single: for |x| < 0.625, when the
        short form's value and everything within 2^-34 of it round to one single. The long form's
        own error is below 2^-38 there (its worst case, just above 1e-4, loses digits to a
        cancellation), the short form's far below, so the long form's value lies in that interval
        and rounds to the same single. Anything else, NaN included, takes the long form. */
    template <typename D, typename F>
    static F tanh32QuickOf (F x) noexcept
    {
        using namespace simd;
        const D d = widen (x);
        const D t = tanhSmallOf (d);
        const D spread = t * constant<D> (0x1p-34);
        const F result = narrow (t);

        if (all (less (absolute (d), constant<D> (0.625))) && same (narrow (t - spread), narrow (t + spread)))
            return result;

        return tanh32Of<D> (x);
    }

    /** e^x as 2^n (q + p) / (q - p). */
    template <typename D>
    static void expParts (D x, D& scale, D& p, D& q) noexcept
    {
        using namespace simd;
        const auto k = [] (double c) { return constant<D> (c); };

        const D shiftedN = k (1.4426950408889634073599) * x + k (6755399441055744.0); // rounds n to an integer
        const D n = shiftedN - k (6755399441055744.0);
        const D r = (x - n * k (6.93145751953125e-1)) - n * k (1.42860682030941723212e-6);
        const D rr = r * r;
        p = r * ((k (1.26177193074810590878e-4) * rr + k (3.02994407707441961300e-2)) * rr + k (9.99999999999999999910e-1));
        q = ((k (3.00198505138664455042e-6) * rr + k (2.52448340349684104192e-3)) * rr + k (2.27265548208155028766e-1)) * rr
            + k (2.00000000000000000009e0);
        scale = powerOfTwo (shiftedN);
    }

    /** Hyperbolic tangent of single-precision values, rounded to single precision. */
    template <typename D, typename F>
    static F tanh32Of (F x) noexcept
    {
        using namespace simd;
        const auto k = [] (double c) { return constant<D> (c); };

        const D d = widen (x);
        const D series = d - d * d * d * k (1.0 / 3.0);

        // (e^2x - 1) / (e^2x + 1) with e^2x = 2^n (q + p) / (q - p): a single division. Beyond
        // |x| = 10 the result is +-1 anyway, so the exponent is kept in range there.
        D scale, p, q;
        expParts (select (greater (d, k (10.0)), k (20.0), select (less (d, k (-10.0)), k (-20.0), d + d)), scale, p, q);
        const D a = scale * (q + p);
        const D b = q - p;
        const D t = (a - b) / (a + b);

        // The cases the quotient does not cover are exclusive of each other and known early, so
        // they are gathered beside it and meet it in a single selection.
        const auto small = less (absolute (d), k (1.0e-4));
        const auto high = greater (d, k (10.0));
        const auto low = less (d, k (-10.0));
        const D other = select (small, series, select (high, k (1.0), k (-1.0)));

        if constexpr (std::is_same_v<D, double>)
        {
            return select (isNaN (d), x, narrow (select (small || high || low, other, t)));
        }
        else
        {
            // A NaN lane passes its input through; the pair form's float selection widens and
            // narrows it anyway, so it can join the others in double precision.
            const auto nan = isNaN (d);
            return narrow (select (small | high | low | nan, select (nan, widen (x), other), t));
        }
    }

    static double tan (double x) noexcept { return tanOf (x); }

    /** Sine of x for 0 <= x <= 2 pi and a little beyond (the LFO's phase), to a few units in the
        last place of a double. */
    static double sin (double x) noexcept
    {
        constexpr double fourOverPi = 1.27323954473516268615;
        const bool negativeInput = x < 0.0;
        double a = negativeInput ? -x : x;

        // The octant, rounded up to an even one, and the remainder within +-pi/4 of it.
        int octant = (int) (a * fourOverPi);
        octant += octant & 1;
        const double y = (double) octant;
        const double z = ((a - y * 7.85398125648498535156e-1) - y * 3.77489470793079817668e-8) - y * 2.69515142907905952645e-15;
        const double zz = z * z;
        octant &= 7;

        bool negative = negativeInput;

        if (octant > 3)
        {
            negative = ! negative;
            octant -= 4;
        }

        double result;

        if (octant == 2)
            result = 1.0 - 0.5 * zz + zz * zz * (((((-1.13585365213876817300e-11 * zz + 2.08757008419747316778e-9) * zz
                                                      - 2.75573141792967388112e-7) * zz + 2.48015872888517045348e-5) * zz
                                                    - 1.38888888888730564116e-3) * zz + 4.16666666666665929218e-2);
        else
            result = z + z * zz * (((((1.58962301576546568060e-10 * zz - 2.50507477628578072866e-8) * zz
                                      + 2.75573136213857245213e-6) * zz - 1.98412698295895385996e-4) * zz
                                    + 8.33333333332211858878e-3) * zz - 1.66666666666666307295e-1);

        return negative ? -result : result;
    }

    static double exp (double x) noexcept
    {
        double scale, p, q;
        expParts (x, scale, p, q);
        return scale * ((q + p) / (q - p));
    }

    static float tanh32 (float x) noexcept { return tanh32Of<double> (x); }

    /** erf32 of two values side by side: each lane computes what erf32 computes for it, step for
        step, and the tail is only worked out when a lane needs it. */
    static simd::Floats erf32Pair (simd::Floats x) noexcept
    {
        using namespace simd;
        using D = Doubles;
        const auto k = [] (double c) { return splat (c); };

        const D d = widen (x);
        const D a = absolute (d);
        const D z = d * d;
        const D t = (((k (9.60497373987051638749e0) * z + k (9.00260197203842689217e1)) * z + k (2.23200534594684319226e3)) * z
                     + k (7.00332514112805075473e3)) * z + k (5.55923013010394962768e4);
        const D u = ((((z + k (3.35617141647503099647e1)) * z + k (5.21357949780152679795e2)) * z + k (4.59432382970980127987e3)) * z
                     + k (2.26290000613890934246e4)) * z + k (4.92673942608635921086e4);
        const D near = d * t / u;
        const auto inner = less (a, k (1.0));

        if (all (inner))
            return narrow (near);

        const D p = (((((((k (2.46196981473530512524e-10) * a + k (5.64189564831068821977e-1)) * a + k (7.46321056442269912687e0)) * a
                         + k (4.86371970985681366614e1)) * a + k (1.96520832956077098242e2)) * a + k (5.26445194995477358631e2)) * a
                      + k (9.34528527171957607540e2)) * a + k (1.02755188689515710272e3)) * a + k (5.57535335369399327526e2);
        const D q = (((((((a + k (1.32281951154744992508e1)) * a + k (8.67072140885989742329e1)) * a + k (3.54937778887819891062e2)) * a
                        + k (9.75708501743205489753e2)) * a + k (1.82390916687909736289e3)) * a + k (2.24633760818710981792e3)) * a
                      + k (1.65666309194161350182e3)) * a + k (5.57535340817727675546e2);
        D scale, ep, eq;
        expParts (negate (a * a), scale, ep, eq);
        const D tail = k (1.0) - scale * ((eq + ep) / (eq - ep)) * p / q;
        const auto negative = less (d, k (0.0));
        const D far = select (isNaN (d), d, select (negative, k (-1.0), k (1.0)));
        return narrow (select (inner, near, select (less (a, k (6.0)), select (negative, negate (tail), tail), far)));
    }

    /** The error function of a single-precision value, evaluated in double precision and rounded
        to single precision. */
    static float erf32 (float x) noexcept
    {
        const double d = (double) x;
        const double a = std::abs (d);

        if (a < 1.0)
        {
            const double z = d * d;
            const double t = (((9.60497373987051638749e0 * z + 9.00260197203842689217e1) * z + 2.23200534594684319226e3) * z
                              + 7.00332514112805075473e3) * z + 5.55923013010394962768e4;
            const double u = ((((z + 3.35617141647503099647e1) * z + 5.21357949780152679795e2) * z + 4.59432382970980127987e3) * z
                              + 2.26290000613890934246e4) * z + 4.92673942608635921086e4;
            return (float) (d * t / u);
        }

        if (! (a < 6.0))
            return d != d ? x : (d < 0.0 ? -1.0f : 1.0f);

        // 1 - erfc, with erfc = e^-a^2 P (a) / Q (a).
        const double p = (((((((2.46196981473530512524e-10 * a + 5.64189564831068821977e-1) * a + 7.46321056442269912687e0) * a
                               + 4.86371970985681366614e1) * a + 1.96520832956077098242e2) * a + 5.26445194995477358631e2) * a
                             + 9.34528527171957607540e2) * a + 1.02755188689515710272e3) * a + 5.57535335369399327526e2;
        const double q = (((((((a + 1.32281951154744992508e1) * a + 8.67072140885989742329e1) * a + 3.54937778887819891062e2) * a
                              + 9.75708501743205489753e2) * a + 1.82390916687909736289e3) * a + 2.24633760818710981792e3) * a
                            + 1.65666309194161350182e3) * a + 5.57535340817727675546e2;
        const double result = 1.0 - exp (-(a * a)) * p / q;
        return (float) (d < 0.0 ? -result : result);
    }
};
