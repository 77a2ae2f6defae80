#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define TARNWELL_SIMD_SSE2 1
#else
 #define TARNWELL_SIMD_SSE2 0
#endif

/** Loops over independent lanes written plainly, built twice (for plain SSE2 and for AVX) and
    picked when the module loads: wider registers simply take more lanes at once, with the very
    same arithmetic per lane. Sanitizer builds keep one version: the choice at load time runs
    before their runtimes start. */
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define TARNWELL_SANITIZED_BUILD 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
  #define TARNWELL_SANITIZED_BUILD 1
 #endif
#endif

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && defined(__linux__) \
    && ! defined(TARNWELL_SANITIZED_BUILD)
 #define TARNWELL_VECTOR_CLONES __attribute__ ((target_clones ("avx", "default")))
#else
 #define TARNWELL_VECTOR_CLONES
#endif

/** Numbers worked on side by side in one register: four floats, or two doubles. Every operation
    is the plain IEEE operation on each lane, so a lane computes exactly what scalar code with the
    same steps computes. This is the one place that writes vector instructions.

    Two uses share it. A pair (lanes 0 and 1 of Floats, the two lanes of Doubles) carries the two
    channels of the moving band and the soft clipper through one instruction stream, so a long
    per-sample chain is paid once for both. Four lanes carry the two channels of both allpass paths
    of an oversampler stage.

    Comparisons and min/max follow the SSE rules: a comparison with NaN is false, and
    max (a, b) is a > b ? a : b. */
namespace simd
{
#if TARNWELL_SIMD_SSE2

struct Floats { __m128 v; };
struct Doubles { __m128d v; };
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

//==============================================================================
// Pairs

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

//==============================================================================
// Four lanes

inline Floats load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
inline Floats loadAligned (const float* p) noexcept { return { _mm_load_ps (p) }; }
inline void store (float* p, Floats q) noexcept { _mm_storeu_ps (p, q.v); }

namespace detail
{
    inline __m128 loadTwo (const float* p) noexcept { return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (p)); }
}

/** (l[0], r[0], l[0], r[0]) */
inline Floats twice (const float* l, const float* r) noexcept
{
    const auto lr = _mm_unpacklo_ps (_mm_load_ss (l), _mm_load_ss (r));
    return { _mm_movelh_ps (lr, lr) };
}

/** (p[0], p[1], p[0], p[1]) */
inline Floats pairTwice (const float* p) noexcept
{
    const auto two = detail::loadTwo (p);
    return { _mm_movelh_ps (two, two) };
}

/** (l[0], r[0], l[1], r[1]) */
inline Floats zip (const float* l, const float* r) noexcept { return { _mm_unpacklo_ps (detail::loadTwo (l), detail::loadTwo (r)) }; }

/** (l[0], r[0], unused, unused) */
inline Floats lanes01 (const float* l, const float* r) noexcept { return { _mm_unpacklo_ps (_mm_load_ss (l), _mm_load_ss (r)) }; }

/** Lanes 0 and 2 to l[0] and l[1], lanes 1 and 3 to r[0] and r[1]. */
inline void unzip (float* l, float* r, Floats q) noexcept
{
    const auto s = _mm_shuffle_ps (q.v, q.v, _MM_SHUFFLE (3, 1, 2, 0));
    _mm_storel_pi (reinterpret_cast<__m64*> (l), s);
    _mm_storeh_pi (reinterpret_cast<__m64*> (r), s);
}

/** Lanes 0 and 1 to p[0] and p[1]. */
inline void storeTwo (float* p, Floats q) noexcept { _mm_storel_pi (reinterpret_cast<__m64*> (p), q.v); }

/** Lane 0 to l[0], lane 1 to r[0]. */
inline void storeLanes01 (float* l, float* r, Floats q) noexcept
{
    _mm_store_ss (l, q.v);
    _mm_store_ss (r, _mm_shuffle_ps (q.v, q.v, _MM_SHUFFLE (1, 1, 1, 1)));
}

/** Lanes 0 and 1 of low, lanes 2 and 3 of high. */
inline Floats lowAndHigh (Floats low, Floats high) noexcept { return { _mm_shuffle_ps (low.v, high.v, _MM_SHUFFLE (3, 2, 1, 0)) }; }

/** (q[0], q[1], q[0], q[1]) */
inline Floats lowTwice (Floats q) noexcept { return { _mm_movelh_ps (q.v, q.v) }; }

/** (q[2], q[3], q[2], q[3]) */
inline Floats highTwice (Floats q) noexcept { return { _mm_movehl_ps (q.v, q.v) }; }

/** (a[0], a[1], b[0], b[1]) */
inline Floats lowHalves (Floats a, Floats b) noexcept { return { _mm_movelh_ps (a.v, b.v) }; }

/** Lanes 0 and 2 of fresh, lanes 1 and 3 (the right channel) of old. */
inline Floats keepingRight (Floats fresh, Floats old) noexcept
{
    const auto evenOdd = _mm_shuffle_ps (fresh.v, old.v, _MM_SHUFFLE (3, 1, 2, 0));
    return { _mm_shuffle_ps (evenOdd, evenOdd, _MM_SHUFFLE (3, 1, 2, 0)) };
}

/** JUCE's flush of tiny states: anything not beyond +-1e-8, NaN included, becomes +0. */
inline Floats snapToZero (Floats q) noexcept
{
    const auto beyond = _mm_or_ps (_mm_cmplt_ps (q.v, _mm_set1_ps (-1.0e-8f)), _mm_cmpgt_ps (q.v, _mm_set1_ps (1.0e-8f)));
    return { _mm_and_ps (beyond, q.v) };
}

#else

struct Floats { float v[4]; };
struct Doubles { double v[2]; };
struct Mask { bool m[2]; };

#define TARNWELL_SIMD_OP(op) \
    inline Doubles operator op (Doubles a, Doubles b) noexcept { return { { a.v[0] op b.v[0], a.v[1] op b.v[1] } }; } \
    inline Floats operator op (Floats a, Floats b) noexcept { return { { a.v[0] op b.v[0], a.v[1] op b.v[1], a.v[2] op b.v[2], a.v[3] op b.v[3] } }; }
TARNWELL_SIMD_OP (+) TARNWELL_SIMD_OP (-) TARNWELL_SIMD_OP (*) TARNWELL_SIMD_OP (/)
#undef TARNWELL_SIMD_OP

inline Doubles splat (double x) noexcept { return { { x, x } }; }
inline Floats splat (float x) noexcept { return { { x, x, x, x } }; }

inline Floats pair (float a, float b) noexcept { return { { a, b, 0.0f, 0.0f } }; }
inline float lane0 (Floats f) noexcept { return f.v[0]; }
inline float lane1 (Floats f) noexcept { return f.v[1]; }
inline Doubles widen (Floats f) noexcept { return { { (double) f.v[0], (double) f.v[1] } }; }
inline Floats narrow (Doubles d) noexcept { return { { (float) d.v[0], (float) d.v[1], 0.0f, 0.0f } }; }
inline Floats absolute (Floats f) noexcept { return { { std::abs (f.v[0]), std::abs (f.v[1]), std::abs (f.v[2]), std::abs (f.v[3]) } }; }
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

inline Floats load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
inline Floats loadAligned (const float* p) noexcept { return load (p); }
inline void store (float* p, Floats q) noexcept { std::copy (q.v, q.v + 4, p); }
inline Floats twice (const float* l, const float* r) noexcept { return { { *l, *r, *l, *r } }; }
inline Floats pairTwice (const float* p) noexcept { return { { p[0], p[1], p[0], p[1] } }; }
inline Floats zip (const float* l, const float* r) noexcept { return { { l[0], r[0], l[1], r[1] } }; }
inline Floats lanes01 (const float* l, const float* r) noexcept { return { { *l, *r, 0.0f, 0.0f } }; }
inline void unzip (float* l, float* r, Floats q) noexcept { l[0] = q.v[0]; l[1] = q.v[2]; r[0] = q.v[1]; r[1] = q.v[3]; }
inline void storeTwo (float* p, Floats q) noexcept { p[0] = q.v[0]; p[1] = q.v[1]; }
inline void storeLanes01 (float* l, float* r, Floats q) noexcept { *l = q.v[0]; *r = q.v[1]; }
inline Floats lowAndHigh (Floats low, Floats high) noexcept { return { { low.v[0], low.v[1], high.v[2], high.v[3] } }; }
inline Floats lowTwice (Floats q) noexcept { return { { q.v[0], q.v[1], q.v[0], q.v[1] } }; }
inline Floats highTwice (Floats q) noexcept { return { { q.v[2], q.v[3], q.v[2], q.v[3] } }; }
inline Floats lowHalves (Floats a, Floats b) noexcept { return { { a.v[0], a.v[1], b.v[0], b.v[1] } }; }
inline Floats keepingRight (Floats fresh, Floats old) noexcept { return { { fresh.v[0], old.v[1], fresh.v[2], old.v[3] } }; }

inline Floats snapToZero (Floats q) noexcept
{
    for (auto& x : q.v)
        if (! (x < -1.0e-8f || x > 1.0e-8f))
            x = 0.0f;

    return q;
}

#endif

inline Floats select (Mask m, Floats a, Floats b) noexcept { return narrow (select (m, widen (a), widen (b))); }
} // namespace simd
