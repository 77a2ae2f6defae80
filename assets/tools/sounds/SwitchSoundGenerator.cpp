// Synthesises Tarnwell's thirty band-switch sounds: mono 48 kHz WAV files of a
// mechanical rotary switch snapping into its next detent.
//
// Each sound is an impact on the switch's metal contact followed by a few
// bounces. Every impact is a short broadband click that excites a low "body"
// mode and a handful of inharmonic, quickly damped metallic modes; a faint
// wiper scrape leads in and a little contact chatter sits under the bounces.
// All variation comes from a fixed seed, so every run writes the same files.
//
// Usage: SwitchSoundGenerator OUTPUT_DIRECTORY
// Writes OUTPUT_DIRECTORY/FilterClick01.wav ... FilterClick30.wav (24-bit PCM).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;
constexpr int soundCount = 30;
constexpr int minimumLength = 535; // 11.1 ms
constexpr int maximumLength = 709; // 14.8 ms
constexpr double peakLevelDecibels = -3.0;
constexpr int fadeLength = 96; // 2 ms, so every sound ends at silence
constexpr std::uint64_t baseSeed = 0x54a12e77c11c0b5eull;
constexpr double pi = 3.14159265358979323846;

// splitmix64: tiny, portable and exactly defined, unlike the standard
// library's distributions, so the sounds come out the same everywhere.
class Random
{
public:
    explicit Random (std::uint64_t seed) : state (seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1) with 53 bits.
    double unit() { return static_cast<double> (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range (double low, double high) { return low + (high - low) * unit(); }
    int integer (int low, int highInclusive)
    {
        return low + static_cast<int> (next() % static_cast<std::uint64_t> (highInclusive - low + 1));
    }
    double bipolar() { return 2.0 * unit() - 1.0; }

private:
    std::uint64_t state;
};

struct Mode
{
    double frequency = 0.0; // Hz
    double decay = 0.0;     // time constant, seconds
    double amplitude = 0.0;
};

struct Impact
{
    double time = 0.0;     // seconds from the start of the sound
    double strength = 0.0; // relative to the first impact
    double width = 0.0;    // contact duration, seconds: shorter is harder and brighter
    std::vector<double> modeWeights; // where the contact lands changes which modes speak
};

// Two-pole resonator used to colour the scrape and chatter noise.
class BandPass
{
public:
    BandPass (double centre, double q)
    {
        const double w = 2.0 * pi * centre / sampleRate;
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        a1 = -2.0 * std::cos (w) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double process (double x)
    {
        // Band-pass with zeros at DC and Nyquist: b = {b0, 0, -b0}.
        const double y = b0 * x + z1;
        z1 = -a1 * y + z2;
        z2 = -b0 * x - a2 * y;
        return y;
    }

private:
    double b0 = 0.0, a1 = 0.0, a2 = 0.0, z1 = 0.0, z2 = 0.0;
};

// The ring of one mode after a kick: a damped cosine whose phase is nudged so
// that it integrates to zero, as sound radiated by a struck part does (no DC).
double dampedMode (const Mode& mode, double t)
{
    if (t < 0.0)
        return 0.0;
    const double w = 2.0 * pi * mode.frequency;
    const double phase = std::atan (1.0 / (w * mode.decay));
    return mode.amplitude * std::exp (-t / mode.decay) * std::cos (w * t + phase);
}

// The snap of the contact itself: a derivative-of-Gaussian pulse, bipolar and
// free of DC, brighter the shorter the contact. Its peak is the impact strength.
double contactClick (const Impact& impact, double t)
{
    const double sigma = impact.width / 6.0;
    const double x = (t - impact.time - 3.0 * sigma) / sigma;
    if (x < -3.0 || x > 3.0)
        return 0.0;
    return impact.strength * x * std::exp (0.5 - 0.5 * x * x);
}

// A hard, short contact excites high modes well; a soft one rolls them off.
double excitation (const Impact& impact, double frequency)
{
    const double x = frequency * impact.width;
    return 1.0 / std::sqrt (1.0 + x * x);
}

std::vector<float> makeSound (int index)
{
    Random random (baseSeed ^ (0x100000001b3ull * static_cast<std::uint64_t> (index + 1)));

    const int length = random.integer (minimumLength, maximumLength);
    const double onset = random.integer (8, 36) / static_cast<double> (sampleRate);

    // The metal contact: inharmonic modes, like a small clamped plate or leaf.
    static constexpr std::array<double, 7> plateRatios { 1.0, 1.59, 2.14, 2.65, 3.16, 3.93, 4.71 };
    const double fundamental = random.range (1700.0, 3300.0);
    const double ringTime = random.range (2.4e-3, 4.8e-3);
    const int modeCount = random.integer (4, 7);

    std::vector<Mode> modes;
    for (int m = 0; m < modeCount; ++m)
    {
        const double ratio = plateRatios[static_cast<size_t> (m)] * (1.0 + 0.05 * random.bipolar());
        Mode mode;
        mode.frequency = fundamental * ratio;
        if (mode.frequency > 19000.0)
            break;
        // Higher modes lose their energy faster.
        mode.decay = ringTime * random.range (0.7, 1.3) / std::pow (ratio, 0.6);
        mode.amplitude = random.range (0.35, 1.0) / std::sqrt (ratio);
        modes.push_back (mode);
    }

    // The switch body and detent spring: one low, heavily damped mode.
    Mode body;
    body.frequency = random.range (320.0, 900.0);
    body.decay = random.range (0.8e-3, 2.2e-3);
    body.amplitude = random.range (0.6, 1.4);

    // The first contact and its bounces: each comes sooner and softer than the last.
    std::vector<Impact> impacts;
    {
        const int bounceCount = random.integer (1, 4);
        double time = onset;
        double strength = 1.0;
        double gap = random.range (0.35e-3, 1.3e-3);
        const double gapShrink = random.range (0.45, 0.8);
        const double restitution = random.range (0.3, 0.6);
        const double width = random.range (4.0, 9.0) / sampleRate;

        for (int i = 0; i <= bounceCount; ++i)
        {
            Impact impact;
            impact.time = time;
            impact.strength = strength;
            // Bounces are lighter touches, so they are a little shorter.
            impact.width = width * (i == 0 ? 1.0 : random.range (0.7, 1.0));
            for (size_t m = 0; m < modes.size(); ++m)
                impact.modeWeights.push_back (i == 0 ? 1.0 : random.range (0.5, 1.5));
            impacts.push_back (impact);

            time += gap;
            gap *= gapShrink * random.range (0.85, 1.15);
            strength *= restitution * random.range (0.8, 1.2);
        }
    }

    const double clickLevel = random.range (0.5, 1.1);
    const double scrapeLevel = random.range (0.01, 0.04);
    const double chatterLevel = random.range (0.02, 0.06);
    BandPass scrapeFilter (random.range (3000.0, 7000.0), 1.5);
    BandPass chatterFilter (random.range (4000.0, 9000.0), 2.0);
    const double chatterEnd = impacts.back().time + 0.5e-3;

    std::vector<double> signal (static_cast<size_t> (length), 0.0);
    for (int n = 0; n < length; ++n)
    {
        const double t = n / static_cast<double> (sampleRate);
        double s = 0.0;

        for (const auto& impact : impacts)
        {
            const double u = t - impact.time;
            if (u < 0.0)
                continue;
            s += clickLevel * contactClick (impact, t);
            s += impact.strength * excitation (impact, body.frequency) * dampedMode (body, u);
            for (size_t m = 0; m < modes.size(); ++m)
                s += impact.strength * impact.modeWeights[m] * excitation (impact, modes[m].frequency)
                     * dampedMode (modes[m], u);
        }

        // The wiper leaves the previous detent with a faint, rising scrape.
        const double noise = random.bipolar();
        s += scrapeLevel * scrapeFilter.process (t < onset ? (t / onset) * noise : 0.0) * 4.0;

        // Rough contact while the bounces settle.
        const double chatter = chatterFilter.process (t >= onset && t < chatterEnd ? noise : 0.0);
        s += chatterLevel * chatter * 4.0;

        signal[static_cast<size_t> (n)] = s;
    }

    double peak = 0.0;
    for (double s : signal)
        peak = std::max (peak, std::abs (s));
    const double scale = std::pow (10.0, peakLevelDecibels / 20.0) / peak;

    std::vector<float> out (signal.size());
    for (int n = 0; n < length; ++n)
    {
        double gain = scale;
        const int fromEnd = length - 1 - n;
        if (fromEnd < fadeLength)
            gain *= 0.5 - 0.5 * std::cos (pi * fromEnd / fadeLength);
        out[static_cast<size_t> (n)] = static_cast<float> (signal[static_cast<size_t> (n)] * gain);
    }
    return out;
}

void putLittleEndian (std::FILE* file, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc (static_cast<int> ((value >> (8 * i)) & 0xffu), file);
}

bool writeWav (const std::string& path, const std::vector<float>& samples)
{
    std::FILE* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;

    constexpr int bytesPerSample = 3;
    const auto dataBytes = static_cast<std::uint32_t> (samples.size() * bytesPerSample);

    std::fputs ("RIFF", file);
    putLittleEndian (file, 36 + dataBytes + (dataBytes & 1u), 4);
    std::fputs ("WAVEfmt ", file);
    putLittleEndian (file, 16, 4);
    putLittleEndian (file, 1, 2); // integer PCM
    putLittleEndian (file, 1, 2); // mono
    putLittleEndian (file, sampleRate, 4);
    putLittleEndian (file, sampleRate * bytesPerSample, 4);
    putLittleEndian (file, bytesPerSample, 2);
    putLittleEndian (file, 8 * bytesPerSample, 2);
    std::fputs ("data", file);
    putLittleEndian (file, dataBytes, 4);

    for (float sample : samples)
    {
        const double clamped = std::clamp (static_cast<double> (sample), -1.0, 1.0);
        const auto value = static_cast<std::int32_t> (std::lround (clamped * 8388607.0));
        putLittleEndian (file, static_cast<std::uint32_t> (value), bytesPerSample);
    }
    if (dataBytes & 1u)
        std::fputc (0, file);

    return std::fclose (file) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }

    for (int i = 0; i < soundCount; ++i)
    {
        char name[32];
        std::snprintf (name, sizeof name, "FilterClick%02d.wav", i + 1);
        const std::string path = std::string (argv[1]) + "/" + name;
        const auto samples = makeSound (i);
        if (! writeWav (path, samples))
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
