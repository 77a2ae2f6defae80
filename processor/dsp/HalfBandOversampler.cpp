#include "processor/dsp/HalfBandOversampler.h"

#include "processor/dsp/Simd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
/* A stage's two allpass paths take one pair of lanes each: lanes 0 and 1 carry the direct path of
   the left and right channel, lanes 2 and 3 the delayed path, so each lane computes exactly what
   one channel of one path computes in scalar code with the same steps. */
using Quad = simd::Floats;
using namespace simd;

inline void saveState (float* state, Quad fresh, bool keepRight) noexcept
{
    store (state, keepRight ? keepingRight (fresh, load (state)) : fresh);
}
} // namespace

/** Where one stage reads and writes and which filter state it carries on. A stage reads either
    two separate channels or interleaved pairs (left, right, left, right...), and writes either. */
struct HalfBandOversampler::StageRun
{
    const float* coefficients = nullptr;
    float* states = nullptr;
    float* work = nullptr; // room for the states of a cascade too long to unroll
    float* delay = nullptr;
    int steps = 0;
    bool odd = false;
    int count = 0; // input samples on the way up, output samples on the way down

    const float* inPairs = nullptr;
    const float* inLeft = nullptr;
    const float* inRight = nullptr;
    float* outPairs = nullptr;
    float* outLeft = nullptr;
    float* outRight = nullptr;

    bool keepRight = false; // a one-channel block: the right channel's state stays as it was
};

struct HalfBandOversampler::StageKernels
{
    void (*up) (const StageRun&) noexcept;
    void (*down) (const StageRun&) noexcept;
    void (*upPair) (const StageRun& lower, const StageRun& upper) noexcept;  // absent for long cascades
    void (*downPair) (const StageRun& upper, const StageRun& lower) noexcept;
};

namespace
{
using StageRun = HalfBandOversampler::StageRun;

/* One first-order allpass section of the direct path (lanes 0 and 1) and one of the delayed path
   (lanes 2 and 3), followed by the rest of the cascade. Each state is its own member so that the
   compiler keeps it in a register for the whole block; the coefficients are read from memory as
   they are needed, which leaves registers for the states of two stages at once. */
template <int Remaining>
struct Sections
{
    Quad state;
    Sections<Remaining - 1> rest;

    void load (const float* states) noexcept
    {
        state = simd::load (states);
        rest.load (states + 4);
    }

    /** Runs this and the later sections; delayedOut gets the output of the last but one. */
    forcedinline Quad process (const float* alphas, Quad input, Quad& delayedOut) noexcept
    {
        const auto alpha = loadAligned (alphas);
        const auto output = alpha * input + state;
        state = input - alpha * output;

        if constexpr (Remaining == 2)
            delayedOut = output;

        return rest.process (alphas + 4, output, delayedOut);
    }

    void save (float* states, bool keepRight) const noexcept
    {
        saveState (states, snapToZero (state), keepRight);
        rest.save (states + 4, keepRight);
    }
};

template <>
struct Sections<0>
{
    void load (const float*) noexcept {}
    forcedinline Quad process (const float*, Quad input, Quad&) noexcept { return input; }
    void save (float*, bool) const noexcept {}
};

/* A whole stage's cascade. When the delayed path has one section fewer, its lanes of the last
   section are left out of the result. */
template <int Steps, bool Odd>
struct FixedCascade
{
    const float* alphas;
    Sections<Steps> sections;

    explicit FixedCascade (const StageRun& run) noexcept : alphas (run.coefficients)
    {
        jassert (reinterpret_cast<std::uintptr_t> (alphas) % 16 == 0);
        sections.load (run.states);
    }

    forcedinline Quad process (Quad x) noexcept
    {
        auto delayedOut = x;
        const auto directOut = sections.process (alphas, x, delayedOut);

        if constexpr (Odd)
            return lowAndHigh (directOut, delayedOut);
        else
            return directOut;
    }

    void finish (const StageRun& run) const noexcept { sections.save (run.states, run.keepRight); }
};

/** The same cascade of any length, its states in memory. */
struct LongCascade
{
    const float* alpha;
    float* state;
    int steps;
    bool odd;

    explicit LongCascade (const StageRun& run) noexcept
        : alpha (run.coefficients), state (run.work), steps (run.steps), odd (run.odd)
    {
        std::copy (run.states, run.states + 4 * steps, state);
    }

    Quad process (Quad x) noexcept
    {
        auto input = x, delayedOut = x;

        for (int k = 0; k < steps; ++k)
        {
            const auto a = load (alpha + 4 * k);
            const auto output = a * input + load (state + 4 * k);
            store (state + 4 * k, input - a * output);

            if (k == steps - 2)
                delayedOut = output;

            input = output;
        }

        return odd ? lowAndHigh (input, delayedOut) : input;
    }

    void finish (const StageRun& run) const noexcept
    {
        for (int k = 0; k < steps; ++k)
            saveState (run.states + 4 * k, snapToZero (load (state + 4 * k)), run.keepRight);
    }
};

// On the way up, input sample i becomes output samples 2i (direct path) and 2i + 1 (delayed path).
struct UpFromChannels
{
    const float* l;
    const float* r;
    forcedinline Quad at (int i) const noexcept { return twice (l + i, r + i); }
};

struct UpFromPairs
{
    const float* p;
    forcedinline Quad at (int i) const noexcept { return pairTwice (p + 2 * i); }
};

struct UpToChannels
{
    float* l;
    float* r;
    forcedinline void put (int i, Quad y) const noexcept { unzip (l + 2 * i, r + 2 * i, y); }
};

struct UpToPairs
{
    float* p;
    forcedinline void put (int i, Quad y) const noexcept { store (p + 4 * i, y); }
};

// On the way down, input samples 2i and 2i + 1 feed the direct and the delayed path of output sample i.
struct DownFromChannels
{
    const float* l;
    const float* r;
    forcedinline Quad at (int i) const noexcept { return zip (l + 2 * i, r + 2 * i); }
};

struct DownFromPairs
{
    const float* p;
    forcedinline Quad at (int i) const noexcept { return load (p + 4 * i); }
};

struct DownToChannels
{
    float* l;
    float* r;
    forcedinline void put (int i, Quad y) const noexcept { storeLanes01 (l + i, r + i, y); }
};

struct DownToPairs
{
    float* p;
    forcedinline void put (int i, Quad y) const noexcept { storeTwo (p + 2 * i, y); }
};

/** A stage on the way down: the cascade, then the mean of the direct path's output and the
    delayed path's output of one sample earlier. */
template <class Cascade>
struct Decimator
{
    Cascade cascade;
    Quad delay;
    Quad half = splat (0.5f);

    explicit Decimator (const StageRun& run) noexcept : cascade (run), delay (load (run.delay)) {}

    forcedinline Quad process (Quad x) noexcept
    {
        const auto y = cascade.process (x);
        const auto out = (delay + y) * half;
        delay = highTwice (y); // the delayed path's output, for the next sample
        return out;
    }

    void finish (const StageRun& run) const noexcept
    {
        // Only the allpass states are flushed; the held delayed-path sample is kept as it is.
        cascade.finish (run);
        saveState (run.delay, delay, run.keepRight);
    }
};

/** Calls body with the source that first reads and the sink that last writes, as the runs say. */
template <class FromPairs, class FromChannels, class ToPairs, class ToChannels, class Body>
inline void withEnds (const StageRun& first, const StageRun& last, Body&& body) noexcept
{
    if (first.inPairs != nullptr)
    {
        if (last.outPairs != nullptr)
            body (FromPairs { first.inPairs }, ToPairs { last.outPairs });
        else
            body (FromPairs { first.inPairs }, ToChannels { last.outLeft, last.outRight });
    }
    else
    {
        if (last.outPairs != nullptr)
            body (FromChannels { first.inLeft, first.inRight }, ToPairs { last.outPairs });
        else
            body (FromChannels { first.inLeft, first.inRight }, ToChannels { last.outLeft, last.outRight });
    }
}

template <class Body>
inline void withUpEnds (const StageRun& first, const StageRun& last, Body&& body) noexcept
{
    withEnds<UpFromPairs, UpFromChannels, UpToPairs, UpToChannels> (first, last, body);
}

template <class Body>
inline void withDownEnds (const StageRun& first, const StageRun& last, Body&& body) noexcept
{
    withEnds<DownFromPairs, DownFromChannels, DownToPairs, DownToChannels> (first, last, body);
}

/* The loops take their stages by value and hand them back: a stage whose address never leaves
   the loop keeps its states in registers, where the stores of the samples cannot touch them. */
template <class Stage, class Source, class Sink>
forcedinline Stage onePass (Stage stage, int count, Source source, Sink sink) noexcept
{
    for (int i = 0; i < count; ++i)
        sink.put (i, stage.process (source.at (i)));

    return stage;
}

template <class Stage>
struct TwoStages
{
    Stage first, second;
};

/* Two neighbouring stages in one pass. Each stage's allpass chains wait on their own last sample,
   so a lone stage leaves the processor idle between them; two stages in one loop fill those gaps
   with each other's work, and the samples between them stay in registers. */
template <class Cascade, class Source, class Sink>
forcedinline TwoStages<Cascade> upPairPass (TwoStages<Cascade> stages, int count, Source source, Sink sink) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const auto y = stages.first.process (source.at (i));
        sink.put (2 * i, stages.second.process (lowTwice (y)));
        sink.put (2 * i + 1, stages.second.process (highTwice (y)));
    }

    return stages;
}

/* The samples between the two stages on the way down also go where a lone upper stage would have
   put them: a later one-channel block reads that buffer. */
template <class Cascade, class Source, class Sink>
forcedinline TwoStages<Decimator<Cascade>> downPairPass (TwoStages<Decimator<Cascade>> stages, int count, Source source,
                                                   float* between, Sink sink) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const auto w0 = stages.first.process (source.at (2 * i));
        const auto w1 = stages.first.process (source.at (2 * i + 1));
        const auto x = lowHalves (w0, w1);
        store (between + 4 * i, x);
        sink.put (i, stages.second.process (x));
    }

    return stages;
}

template <class Cascade>
void runUp (const StageRun& run) noexcept
{
    Cascade cascade (run);
    const auto count = run.count;
    withUpEnds (run, run, [&] (auto source, auto sink) { cascade = onePass (cascade, count, source, sink); });
    cascade.finish (run);
}

template <class Cascade>
void runDown (const StageRun& run) noexcept
{
    Decimator<Cascade> stage (run);
    const auto count = run.count;
    withDownEnds (run, run, [&] (auto source, auto sink) { stage = onePass (stage, count, source, sink); });
    stage.finish (run);
}

template <class Cascade>
void runUpPair (const StageRun& lower, const StageRun& upper) noexcept
{
    TwoStages<Cascade> stages { Cascade (lower), Cascade (upper) };
    const auto count = lower.count;
    withUpEnds (lower, upper, [&] (auto source, auto sink) { stages = upPairPass (stages, count, source, sink); });
    stages.first.finish (lower);
    stages.second.finish (upper);
}

template <class Cascade>
void runDownPair (const StageRun& upper, const StageRun& lower) noexcept
{
    TwoStages<Decimator<Cascade>> stages { Decimator<Cascade> (upper), Decimator<Cascade> (lower) };
    const auto count = lower.count;
    auto* between = upper.outPairs;
    withDownEnds (upper, lower, [&] (auto source, auto sink) { stages = downPairPass<Cascade> (stages, count, source, between, sink); });
    stages.first.finish (upper);
    stages.second.finish (lower);
}

template <int Steps, bool Odd>
constexpr HalfBandOversampler::StageKernels fixedKernels { &runUp<FixedCascade<Steps, Odd>>, &runDown<FixedCascade<Steps, Odd>>,
                                                           &runUpPair<FixedCascade<Steps, Odd>>, &runDownPair<FixedCascade<Steps, Odd>> };

constexpr HalfBandOversampler::StageKernels longKernels { &runUp<LongCascade>, &runDown<LongCascade>, nullptr, nullptr };

constexpr int longestUnrolled = 6;

const HalfBandOversampler::StageKernels* kernelsFor (int steps, bool odd) noexcept
{
    static constexpr const HalfBandOversampler::StageKernels* unrolled[longestUnrolled][2] = {
        { &fixedKernels<1, false>, &fixedKernels<1, true> },
        { &fixedKernels<2, false>, &fixedKernels<2, true> },
        { &fixedKernels<3, false>, &fixedKernels<3, true> },
        { &fixedKernels<4, false>, &fixedKernels<4, true> },
        { &fixedKernels<5, false>, &fixedKernels<5, true> },
        { &fixedKernels<6, false>, &fixedKernels<6, true> },
    };

    if (steps >= 1 && steps <= longestUnrolled)
        return unrolled[steps - 1][odd ? 1 : 0];

    return &longKernels;
}
} // namespace

HalfBandOversampler::HalfBandOversampler (int stages, float transitionWidthUp, float stopbandDbUp,
                                          float transitionWidthDown, float stopbandDbDown)
    : numStages (juce::jlimit (0, maximumStages, stages)), factor ((size_t) 1 << numStages)
{
    jassert (stages == numStages);

    if (numStages == 0)
        return;

    up = design (transitionWidthUp, stopbandDbUp);
    down = design (transitionWidthDown, stopbandDbDown);
    upStates.assign ((size_t) numStages * up.coefficients.size(), 0.0f);
    downStates.assign ((size_t) numStages * down.coefficients.size(), 0.0f);
    downDelays.assign ((size_t) numStages * 4, 0.0f);

    // JUCE works each stage's latency out from the phase of the stage's combined filter; ask an
    // oversampler built from the same stages. Before its initialisation it leaves out the
    // fractional delay that makes the latency whole.
    juce::dsp::Oversampling<float> sameStages (2);
    sameStages.clearOversamplingStages();

    for (int stage = 0; stage < numStages; ++stage)
        sameStages.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                         transitionWidthUp, stopbandDbUp, transitionWidthDown, stopbandDbDown);

    sameStages.setUsingIntegerLatency (true);
    uncompensatedLatency = sameStages.getLatencyInSamples();
}

HalfBandOversampler::Cascade HalfBandOversampler::design (float transitionWidth, float stopbandDb)
{
    // JUCE's stage takes every section of the direct path and all but the leading pure delay of
    // the delayed path, then runs the first half (rounded up) as the direct path.
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    std::vector<float> alphas;

    for (int i = 0; i < structure.directPath.size(); ++i)
        alphas.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

    for (int i = 1; i < structure.delayedPath.size(); ++i)
        alphas.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    const auto total = (int) alphas.size();
    const auto delayedSections = total / 2;
    const auto directSections = total - delayedSections;

    Cascade cascade;
    cascade.steps = directSections;
    cascade.odd = directSections != delayedSections;
    cascade.coefficients.resize ((size_t) directSections * 4);
    cascade.work.resize (cascade.coefficients.size());
    cascade.kernels = kernelsFor (cascade.steps, cascade.odd);

    for (int k = 0; k < directSections; ++k)
    {
        const auto direct = alphas[(size_t) k];
        // A zero coefficient turns the unused lanes of the last step into a plain delay.
        const auto delayed = k < delayedSections ? alphas[(size_t) (directSections + k)] : 0.0f;
        const float lanes[] = { direct, direct, delayed, delayed };
        std::copy (std::begin (lanes), std::end (lanes), cascade.coefficients.begin() + 4 * k);
    }

    return cascade;
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    maximumSamples = maximumNumberOfSamplesBeforeOversampling;
    oversampled.assign (2 * maximumSamples * factor, 0.0f);
    oversampledChannels = { oversampled.data(), oversampled.data() + maximumSamples * factor };

    for (int stage = 0; stage + 1 < numStages; ++stage)
        pairs[(size_t) stage].assign (2 * (maximumSamples << (stage + 1)), 0.0f);

    scratch.assign (2 * maximumSamples, 0.0f);

    // The delay that makes the latency whole, worked out as JUCE's oversampler does, and the
    // coefficient of the Thiran allpass with which its eight-sample delay line applies it.
    const auto latency = uncompensatedLatency;
    fractionalDelay = 1.0f - (latency - std::floor (latency));

    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < (float) 0.618)
        fractionalDelay += 1.0f;

    delayOn = fractionalDelay > 0.0f;

    const auto delay = juce::jlimit (0.0f, 8.0f, fractionalDelay);
    auto whole = (int) std::floor (delay);
    auto fraction = delay - (float) whole;

    if (fraction < (float) 0.618 && whole >= 1)
    {
        fraction++;
        whole--;
    }

    // The fraction lies between 0.618 and 1.618, so the allpass reads the newest input and the one before.
    jassert (whole == 0 || ! delayOn);
    delayAlpha = (1 - fraction) / (1 + fraction);

    ready = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto* values : { &upStates, &downStates, &downDelays, &oversampled, &scratch })
        std::fill (values->begin(), values->end(), 0.0f);

    for (auto& buffer : pairs)
        std::fill (buffer.begin(), buffer.end(), 0.0f);

    delayPreviousInput = {};
    delayPreviousOutput = {};
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept
{
    if (! ready)
        return {};

    const auto numChannels = inputBlock.getNumChannels();
    jassert (numChannels == 1 || numChannels == 2);
    jassert (inputBlock.getNumSamples() <= maximumSamples);
    const auto n = juce::jmin (inputBlock.getNumSamples(), maximumSamples);
    const juce::dsp::AudioBlock<float> result (oversampledChannels.data(), 2, n * factor);

    if (numChannels == 0 || n == 0)
        return result;

    const bool oneChannel = numChannels < 2;
    const auto* left = inputBlock.getChannelPointer (0);
    const auto* right = oneChannel ? left : inputBlock.getChannelPointer (1);

    if (numStages == 0)
    {
        std::copy (left, left + n, oversampledChannels[0]);

        if (! oneChannel)
            std::copy (right, right + n, oversampledChannels[1]);

        return result;
    }

    auto runOf = [&] (int stage)
    {
        auto run = stageRun (up, upStates, stage, stage == 0 && oneChannel);
        run.count = (int) (n << stage);

        if (stage == 0)
        {
            run.inLeft = left;
            run.inRight = right;
        }
        else
        {
            run.inPairs = pairs[(size_t) stage - 1].data();
        }

        if (stage + 1 == numStages)
        {
            run.outLeft = oversampledChannels[0];
            run.outRight = oversampledChannels[1];
        }
        else
        {
            run.outPairs = pairs[(size_t) stage].data();
        }

        return run;
    };

    int stage = 0;

    if (oneChannel)
    {
        // The first stage runs the block's channel alone; the later ones run both channels of what
        // the stage before left, as JUCE's do: the right channel of the first stage's output is
        // then what the last block's way down left there.
        auto first = runOf (0);
        auto* keptRight = scratch.data();

        if (numStages == 1)
            first.outRight = keptRight;
        else
            for (size_t i = 0; i < 2 * n; ++i)
                keptRight[i] = pairs[0][2 * i + 1];

        up.kernels->up (first);

        if (numStages > 1)
            for (size_t i = 0; i < 2 * n; ++i)
                pairs[0][2 * i + 1] = keptRight[i];

        stage = 1;
    }
    else if (numStages % 2 != 0 || up.kernels->upPair == nullptr)
    {
        up.kernels->up (runOf (0));
        stage = 1;
    }

    for (; stage < numStages; ++stage)
    {
        if (stage + 1 < numStages && up.kernels->upPair != nullptr)
        {
            up.kernels->upPair (runOf (stage), runOf (stage + 1));
            ++stage;
        }
        else
        {
            up.kernels->up (runOf (stage));
        }
    }

    return result;
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept
{
    if (! ready)
        return;

    const auto numChannels = outputBlock.getNumChannels();
    jassert (numChannels == 1 || numChannels == 2);
    jassert (outputBlock.getNumSamples() <= maximumSamples);
    const auto n = juce::jmin (outputBlock.getNumSamples(), maximumSamples);

    if (numChannels == 0 || n == 0)
        return;

    const bool oneChannel = numChannels < 2;
    auto* left = outputBlock.getChannelPointer (0);
    auto* right = oneChannel ? scratch.data() : outputBlock.getChannelPointer (1);

    if (numStages == 0)
    {
        std::copy (oversampledChannels[0], oversampledChannels[0] + n, left);

        if (! oneChannel)
            std::copy (oversampledChannels[1], oversampledChannels[1] + n, right);

        return;
    }

    // As in JUCE, only the last stage on the way down runs the block's channels alone.
    auto runOf = [&] (int stage)
    {
        auto run = stageRun (down, downStates, stage, stage == 0 && oneChannel);
        run.delay = downDelays.data() + 4 * stage;
        run.count = (int) (n << stage);

        if (stage + 1 == numStages)
        {
            run.inLeft = oversampledChannels[0];
            run.inRight = oversampledChannels[1];
        }
        else
        {
            run.inPairs = pairs[(size_t) stage].data();
        }

        if (stage == 0)
        {
            run.outLeft = left;
            run.outRight = right;
        }
        else
        {
            run.outPairs = pairs[(size_t) stage - 1].data();
        }

        return run;
    };

    for (int stage = numStages - 1; stage >= 0; --stage)
    {
        if (stage >= 1 && down.kernels->downPair != nullptr)
        {
            down.kernels->downPair (runOf (stage), runOf (stage - 1));
            --stage;
        }
        else
        {
            down.kernels->down (runOf (stage));
        }
    }

    if (delayOn)
        applyFractionalDelay (left, right, (int) n, oneChannel);
}

HalfBandOversampler::StageRun HalfBandOversampler::stageRun (Cascade& cascade, std::vector<float>& states, int stage, bool keepRight) noexcept
{
    StageRun run;
    run.coefficients = cascade.coefficients.data();
    run.states = states.data() + (size_t) stage * cascade.coefficients.size();
    run.work = cascade.work.data();
    run.steps = cascade.steps;
    run.odd = cascade.odd;
    run.keepRight = keepRight;
    return run;
}

void HalfBandOversampler::applyFractionalDelay (float* left, float* right, int numSamples, bool keepRight) noexcept
{
    // Thiran allpass: y[n] = x[n - 1] + alpha (x[n] - y[n - 1]), in JUCE's delay line's order.
    const auto alpha = splat (delayAlpha);
    auto previousInput = lanes01 (&delayPreviousInput[0], &delayPreviousInput[1]);
    auto previousOutput = lanes01 (&delayPreviousOutput[0], &delayPreviousOutput[1]);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = lanes01 (left + i, right + i);
        const auto y = previousInput + alpha * (x - previousOutput);
        storeLanes01 (left + i, right + i, y);
        previousInput = x;
        previousOutput = y;
    }

    float input[2], output[2];
    storeLanes01 (&input[0], &input[1], previousInput);
    storeLanes01 (&output[0], &output[1], previousOutput);
    delayPreviousInput[0] = input[0];
    delayPreviousOutput[0] = output[0];

    if (! keepRight)
    {
        delayPreviousInput[1] = input[1];
        delayPreviousOutput[1] = output[1];
    }
}
