#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define TARNWELL_LANE_PAIR_SSE2 1
#else
 #define TARNWELL_LANE_PAIR_SSE2 0
#endif

/** Two lanes of numbers worked on side by side: the two channels of the active band share one
    instruction stream, so the long per-sample chain of that band is paid once for both.
    Every operation is the plain IEEE operation on each lane, so a lane computes exactly what
    scalar code with the same steps computes. The comparisons and min/max follow the SSE rules
    (a comparison with NaN is false; max (a, b) is a > b ? a : b). */
namespace lanepair
{
#if TARNWELL_LANE_PAIR_SSE2

struct Doubles { __m128d v; };
struct Floats { __m128 v; }; // lanes 0 and 1 are used
struct Mask { __m128d m; };

inline Doubles operator+ (Doubles a, Doubles b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
inline Doubles operator- (Doubles a, Doubles b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
inline Doubles operator* (Doubles a, Doubles b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
inline Doubles operator/ (Doubles a, Doubles b) noexcept { return { _mm_div_pd (a.v, b.v) }; }
inline Floats operator+ (Floats a, Floats b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Floats operator- (Floats a, Floats b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Floats operator* (Floats a, Floats b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline Floats operator/ (Floats a, Floats b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

inline Doubles splat (double x) noexcept { return { _mm_set1_pd (x) }; }
inline Floats splat (float x) noexcept { return { _mm_set1_ps (x) }; }
inline Floats pair (float a, float b) noexcept { return { _mm_setr_ps (a, b, 0.0f, 0.0f) }; }
inline float lane0 (Floats f) noexcept { return _mm_cvtss_f32 (f.v); }
inline float lane1 (Floats f) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (f.v, f.v, _MM_SHUFFLE (1, 1, 1, 1))); }

inline Doubles widen (Floats f) noexcept { return { _mm_cvtps_pd (f.v) }; }
inline Floats narrow (Doubles d) noexcept { return { _mm_cvtpd_ps (d.v) }; }
inline Floats absolute (Floats f) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), f.v) }; }
inline Doubles absolute (Doubles d) noexcept { return { _mm_andnot_pd (_mm_set1_pd (-0.0), d.v) }; }
inline Doubles negate (Doubles d) noexcept { return { _mm_xor_pd (_mm_set1_pd (-0.0), d.v) }; }

inline Mask less (Doubles a, Doubles b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
inline Mask greater (Doubles a, Doubles b) noexcept { return { _mm_cmpgt_pd (a.v, b.v) }; }
inline Mask greaterOrEqual (Doubles a, Doubles b) noexcept { return { _mm_cmpge_pd (a.v, b.v) }; }
inline Mask isNaN (Doubles a) noexcept { return { _mm_cmpunord_pd (a.v, a.v) }; }
inline Doubles maximum (Doubles a, Doubles b) noexcept { return { _mm_max_pd (a.v, b.v) }; } // a > b ? a : b
inline Doubles minimum (Doubles a, Doubles b) noexcept { return { _mm_min_pd (a.v, b.v) }; } // a < b ? a : b
inline Doubles select (Mask m, Doubles a, Doubles b) noexcept { return { _mm_or_pd (_mm_and_pd (m.m, a.v), _mm_andnot_pd (m.m, b.v)) }; }
inline Mask operator| (Mask a, Mask b) noexcept { return { _mm_or_pd (a.m, b.m) }; }
inline bool all (Mask m) noexcept { return _mm_movemask_pd (m.m) == 3; }
/** True when lanes 0 and 1 of both hold the same numbers. */
inline bool same (Floats a, Floats b) noexcept { return (_mm_movemask_ps (_mm_cmpeq_ps (a.v, b.v)) & 3) == 3; }

/** 2^n from (n + 1.5 x 2^52), the form in which n leaves the rounding trick. */
inline Doubles powerOfTwo (Doubles shiftedN) noexcept
{
    const auto n = _mm_sub_epi64 (_mm_castpd_si128 (shiftedN.v), _mm_set1_epi64x (0x4338000000000000LL));
    return { _mm_castsi128_pd (_mm_slli_epi64 (_mm_add_epi64 (n, _mm_set1_epi64x (1023)), 52)) };
}

#else

struct Doubles { double v[2]; };
struct Floats { float v[2]; };
struct Mask { bool m[2]; };

#define TARNWELL_LANE_PAIR_OP(Type, op) \
    inline Type operator op (Type a, Type b) noexcept { return { { a.v[0] op b.v[0], a.v[1] op b.v[1] } }; }
TARNWELL_LANE_PAIR_OP (Doubles, +) TARNWELL_LANE_PAIR_OP (Doubles, -) TARNWELL_LANE_PAIR_OP (Doubles, *) TARNWELL_LANE_PAIR_OP (Doubles, /)
TARNWELL_LANE_PAIR_OP (Floats, +) TARNWELL_LANE_PAIR_OP (Floats, -) TARNWELL_LANE_PAIR_OP (Floats, *) TARNWELL_LANE_PAIR_OP (Floats, /)
#undef TARNWELL_LANE_PAIR_OP

inline Doubles splat (double x) noexcept { return { { x, x } }; }
inline Floats splat (float x) noexcept { return { { x, x } }; }
inline Floats pair (float a, float b) noexcept { return { { a, b } }; }
inline float lane0 (Floats f) noexcept { return f.v[0]; }
inline float lane1 (Floats f) noexcept { return f.v[1]; }
inline Doubles widen (Floats f) noexcept { return { { (double) f.v[0], (double) f.v[1] } }; }
inline Floats narrow (Doubles d) noexcept { return { { (float) d.v[0], (float) d.v[1] } }; }
inline Floats absolute (Floats f) noexcept { return { { std::abs (f.v[0]), std::abs (f.v[1]) } }; }
inline Doubles absolute (Doubles d) noexcept { return { { std::abs (d.v[0]), std::abs (d.v[1]) } }; }
inline Doubles negate (Doubles d) noexcept { return { { -d.v[0], -d.v[1] } }; }
inline Mask less (Doubles a, Doubles b) noexcept { return { { a.v[0] < b.v[0], a.v[1] < b.v[1] } }; }
inline Mask greater (Doubles a, Doubles b) noexcept { return { { a.v[0] > b.v[0], a.v[1] > b.v[1] } }; }
inline Mask greaterOrEqual (Doubles a, Doubles b) noexcept { return { { a.v[0] >= b.v[0], a.v[1] >= b.v[1] } }; }
inline Mask isNaN (Doubles a) noexcept { return { { a.v[0] != a.v[0], a.v[1] != a.v[1] } }; }
inline Doubles maximum (Doubles a, Doubles b) noexcept { return { { a.v[0] > b.v[0] ? a.v[0] : b.v[0], a.v[1] > b.v[1] ? a.v[1] : b.v[1] } }; }
inline Doubles minimum (Doubles a, Doubles b) noexcept { return { { a.v[0] < b.v[0] ? a.v[0] : b.v[0], a.v[1] < b.v[1] ? a.v[1] : b.v[1] } }; }
inline Doubles select (Mask m, Doubles a, Doubles b) noexcept { return { { m.m[0] ? a.v[0] : b.v[0], m.m[1] ? a.v[1] : b.v[1] } }; }
inline Mask operator| (Mask a, Mask b) noexcept { return { { a.m[0] || b.m[0], a.m[1] || b.m[1] } }; }
inline bool all (Mask m) noexcept { return m.m[0] && m.m[1]; }
inline bool same (Floats a, Floats b) noexcept { return a.v[0] == b.v[0] && a.v[1] == b.v[1]; }

inline Doubles powerOfTwo (Doubles shiftedN) noexcept
{
    Doubles result;

    for (int i = 0; i < 2; ++i)
    {
        std::uint64_t bits;   // unsigned: shifting the exponent into place must not overflow
        std::memcpy (&bits, &shiftedN.v[i], sizeof (bits));
        bits = ((bits - 0x4338000000000000ULL) + 1023) << 52;
        std::memcpy (&result.v[i], &bits, sizeof (bits));
    }

    return result;
}

#endif

inline Floats select (Mask m, Floats a, Floats b) noexcept { return narrow (select (m, widen (a), widen (b))); }
} // namespace lanepair
