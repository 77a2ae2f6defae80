#pragma once

/** One sample of the trapezoidal state-variable filter that the bands, the exciters and the lane
    engine all run, on a float or on a pair of lanes: the three outputs, with both integrator
    states advanced. Every caller computes exactly these steps in this order, which is what lets
    the fast forms match the plain ones sample for sample. */
struct TrapezoidalSVF
{
    template <typename T>
    struct Outputs
    {
        T highPass, bandPass, lowPass;
    };

    template <typename T>
    static inline Outputs<T> step (T x, T g, T gPlusR, T h, T& s1, T& s2) noexcept
    {
        const T hp = ((x - gPlusR * s1) - s2) * h;
        const T ghp = g * hp;
        const T bp = ghp + s1;
        s1 = bp + ghp;
        const T gbp = g * bp;
        const T lp = gbp + s2;
        s2 = lp + gbp;
        return { hp, bp, lp };
    }
};
