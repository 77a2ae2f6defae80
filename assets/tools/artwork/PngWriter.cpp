/*
 * Saves a JUCE image as PNG through libpng. The pixels are read as premultiplied RGBA and reduced
 * to a histogram of distinct colours. writePng then writes an indexed PNG when a palette is asked
 * for or the picture has at most 256 colours, and 8-bit RGB or RGBA otherwise. choosePalette keeps
 * an exact palette when it can and otherwise quantises with medianCut followed by k-means, both
 * built on the Moments sums. Colours become straight alpha only when PNG rows and palette entries
 * are made, and encode fills a memory stream before the file is touched.
 */
#include "PngWriter.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace art
{
    namespace
    {
        // A colour as four premultiplied 8-bit channels (red, green, blue, alpha), packed for hashing.
        using Packed = juce::uint32;

        // Red takes the top byte and alpha the bottom one, so comparing packed values orders
        // colours by red, then green, blue and alpha; fully transparent premultiplied black packs
        // to 0.
        constexpr Packed pack (int r, int g, int b, int a)
        {
            return (Packed) r << 24 | (Packed) g << 16 | (Packed) b << 8 | (Packed) a;
        }

        // Channel 0 is red, 1 green, 2 blue and 3 alpha, matching pack.
        constexpr int channel (Packed c, int i) { return (int) (c >> (24 - 8 * i)) & 0xff; }

        // The picture as premultiplied colours, row by row (opaque images get alpha 255).
        std::vector<Packed> premultipliedPixels (const juce::Image& image)
        {
            std::vector<Packed> pixels;
            pixels.reserve ((size_t) (image.getWidth() * image.getHeight()));
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < data.height; ++y)
                for (int x = 0; x < data.width; ++x)
                {
                    const auto* p = data.getPixelPointer (x, y);
                    // JUCE keeps ARGB pixels premultiplied, so these channels never exceed alpha;
                    // RGB images carry no alpha and are stored as opaque.
                    if (image.getFormat() == juce::Image::ARGB)
                    {
                        const auto& argb = *reinterpret_cast<const juce::PixelARGB*> (p);
                        pixels.push_back (pack (argb.getRed(), argb.getGreen(), argb.getBlue(), argb.getAlpha()));
                    }
                    else
                    {
                        const auto& rgb = *reinterpret_cast<const juce::PixelRGB*> (p);
                        pixels.push_back (pack (rgb.getRed(), rgb.getGreen(), rgb.getBlue(), 255));
                    }
                }
            return pixels;
        }

        // PNG stores straight (not premultiplied) colour.
        std::array<juce::uint8, 4> straight (Packed c)
        {
            // Undoes premultiplication with rounding: premultiplied red 64 at alpha 128 gives (64
            // x 255 + 64) / 128 = 128. A zero alpha carries no colour, so it maps to all zeros.
            const int a = channel (c, 3);
            if (a == 0)
                return { 0, 0, 0, 0 };
            auto un = [a] (int v) { return (juce::uint8) juce::jlimit (0, 255, (v * 255 + a / 2) / a); };
            return { un (channel (c, 0)), un (channel (c, 1)), un (channel (c, 2)), (juce::uint8) a };
        }

        struct Weighted { Packed colour; double weight; };

        // Every distinct colour with its pixel count, in colour order (so the result never depends
        // on the hash table's iteration order).
        std::vector<Weighted> histogram (const std::vector<Packed>& pixels)
        {
            std::unordered_map<Packed, juce::uint32> counts;
            for (auto p : pixels)
                ++counts[p];
            std::vector<Weighted> colours;
            colours.reserve (counts.size());
            for (auto& [colour, count] : counts)
                colours.push_back ({ colour, std::sqrt ((double) count) });
            std::sort (colours.begin(), colours.end(), [] (const Weighted& a, const Weighted& b) { return a.colour < b.colour; });
            return colours;
        }

        // Weighted sums of each channel and of its square over a set of colours; the set's spread
        // and mean follow from them without revisiting its members, and a set can be split by
        // subtraction.
        struct Moments
        {
            double weight = 0;
            std::array<double, 4> sum {}, squares {};

            void add (Packed c, double w)
            {
                weight += w;
                for (int i = 0; i < 4; ++i)
                {
                    const double v = channel (c, i);
                    sum[(size_t) i] += w * v;
                    squares[(size_t) i] += w * v * v;
                }
            }

            // Per channel, squares - sum^2 / weight is the weighted squared distance from the
            // mean: two colours of weight 1 with red 0 and 10 give 100 - 100/2 = 50 for red. An
            // empty set gives 0.
            double error() const
            {
                double e = 0;
                for (size_t i = 0; i < 4; ++i)
                    e += squares[i] - (weight > 0 ? sum[i] * sum[i] / weight : 0.0);
                return e;
            }

            double axisError (int i) const
            {
                return squares[(size_t) i] - (weight > 0 ? sum[(size_t) i] * sum[(size_t) i] / weight : 0.0);
            }

            // An empty set has mean zero in every channel.
            std::array<double, 4> mean() const
            {
                std::array<double, 4> m {};
                for (size_t i = 0; i < 4; ++i)
                    m[i] = weight > 0 ? sum[i] / weight : 0.0;
                return m;
            }
        };

        // A half-open range [begin, end) of the colours vector, which medianCut reorders in place
        // so that each box stays contiguous and no two boxes overlap.
        struct Box { size_t begin, end; Moments moments; };

        Moments momentsOf (const std::vector<Weighted>& colours, size_t begin, size_t end)
        {
            Moments m;
            for (auto i = begin; i < end; ++i)
                m.add (colours[i].colour, colours[i].weight);
            return m;
        }

        // Splits the boxes of colour space until there are as many as wanted, always the box with
        // the largest squared error, along its widest axis, where the two halves' error is least.
        std::vector<std::array<double, 4>> medianCut (std::vector<Weighted>& colours, size_t wanted)
        {
            // Starts from one box holding every colour.
            std::vector<Box> boxes { { 0, colours.size(), momentsOf (colours, 0, colours.size()) } };

            while (boxes.size() < wanted)
            {
                // pick stays at boxes.size() when no box has more than one colour and a positive
                // error; the loop then ends with fewer boxes than wanted.
                size_t pick = boxes.size();
                double worst = 0;
                for (size_t i = 0; i < boxes.size(); ++i)
                    if (boxes[i].end - boxes[i].begin > 1 && boxes[i].moments.error() > worst)
                    {
                        worst = boxes[i].moments.error();
                        pick = i;
                    }
                if (pick == boxes.size())
                    break;

                // A copy, because boxes[pick] is overwritten and push_back may reallocate further
                // down.
                auto box = boxes[pick];
                // The channel with the largest spread; on a tie the lower channel wins.
                int axis = 0;
                for (int i = 1; i < 4; ++i)
                    if (box.moments.axisError (i) > box.moments.axisError (axis))
                        axis = i;

                // Ties on the axis fall back to the whole packed value, so the order and the
                // chosen cut are the same on every run.
                std::sort (colours.begin() + (std::ptrdiff_t) box.begin, colours.begin() + (std::ptrdiff_t) box.end,
                           [axis] (const Weighted& a, const Weighted& b)
                           {
                               const int ca = channel (a.colour, axis), cb = channel (b.colour, axis);
                               return ca != cb ? ca < cb : a.colour < b.colour;
                           });

                Moments lower;
                // Running prefix moments let each candidate cut be scored without re-summing; the
                // upper half's moments come from subtracting lower from the box's totals.
                size_t split = box.begin + 1;
                double best = -1;
                for (auto i = box.begin; i + 1 < box.end; ++i)
                {
                    lower.add (colours[i].colour, colours[i].weight);
                    // Cuts go only between different axis values, so colours equal on the axis
                    // always stay in the same half.
                    if (channel (colours[i].colour, axis) == channel (colours[i + 1].colour, axis))
                        continue;
                    Moments upper = box.moments;
                    upper.weight -= lower.weight;
                    for (size_t c = 0; c < 4; ++c)
                    {
                        upper.sum[c] -= lower.sum[c];
                        upper.squares[c] -= lower.squares[c];
                    }
                    const auto e = lower.error() + upper.error();
                    if (best < 0 || e < best)
                    {
                        best = e;
                        split = i + 1;
                    }
                }
                // No allowed cut was found because every colour is equal on the axis, so the box
                // is halved by colour count.
                if (best < 0)
                    split = box.begin + (box.end - box.begin) / 2;

                // The lower half replaces the chosen box and the upper half is appended, each with
                // moments summed afresh from its colours.
                boxes[pick] = { box.begin, split, momentsOf (colours, box.begin, split) };
                boxes.push_back ({ split, box.end, momentsOf (colours, split, box.end) });
            }

            std::vector<std::array<double, 4>> centres;
            // Each box becomes its weighted mean, still premultiplied and in doubles.
            for (auto& b : boxes)
                centres.push_back (b.moments.mean());
            return centres;
        }

        Packed rounded (const std::array<double, 4>& c)
        {
            // Alpha is clamped to 0..255 first, then each colour channel to 0..alpha: a mean of
            // (130.4, 20.6, 0, 120.2) becomes (120, 21, 0, 120).
            const int a = juce::jlimit (0, 255, (int) std::lround (c[3]));
            auto v = [a] (double x) { return juce::jlimit (0, a, (int) std::lround (x)); };   // premultiplied: never above alpha
            return pack (v (c[0]), v (c[1]), v (c[2]), a);
        }

        int distance (Packed a, Packed b)
        {
            // Squared distance over all four premultiplied channels; at most 4 x 255^2 = 260100,
            // well inside int.
            int d = 0;
            for (int i = 0; i < 4; ++i)
            {
                const int x = channel (a, i) - channel (b, i);
                d += x * x;
            }
            return d;
        }

        // Index of the nearest palette colour; the first of equals wins.
        size_t nearest (Packed c, const std::vector<Packed>& palette)
        {
            size_t best = 0;
            int bestDistance = std::numeric_limits<int>::max();
            // The search stops at the first exact match.
            for (size_t i = 0; i < palette.size() && bestDistance > 0; ++i)
            {
                const auto d = distance (c, palette[i]);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = i;
                }
            }
            return best;
        }

        // At most 256 colours for the picture: median cut, then a few rounds of k-means. Fully
        // transparent stays exactly transparent, so the pictures' edges never gain a haze.
        std::vector<Packed> choosePalette (std::vector<Weighted> colours)
        {
            // With at most 256 distinct colours the palette is exact and nothing is lost; the
            // colours are already in packed order.
            if (colours.size() <= 256)
            {
                std::vector<Packed> exact;
                for (auto& c : colours)
                    exact.push_back (c.colour);
                return exact;
            }

            // Fully transparent pixels stay out of clustering and get a palette slot of their own,
            // so medianCut gets 255 slots when they exist and 256 otherwise.
            const bool hasClear = std::any_of (colours.begin(), colours.end(), [] (const Weighted& c) { return c.colour == 0; });
            std::vector<Weighted> visible;
            for (auto& c : colours)
                if (c.colour != 0)
                    visible.push_back (c);

            std::vector<Packed> palette;
            for (auto& centre : medianCut (visible, hasClear ? 255 : 256))
                palette.push_back (rounded (centre));

            // At most six rounds of k-means: every visible colour joins its nearest entry, each
            // entry with members moves to their weighted mean, entries without members keep their
            // value, and the loop ends early once no entry moves.
            for (int round = 0; round < 6; ++round)
            {
                std::vector<Moments> members (palette.size());
                for (auto& c : visible)
                    members[nearest (c.colour, palette)].add (c.colour, c.weight);
                bool moved = false;
                for (size_t i = 0; i < palette.size(); ++i)
                    if (members[i].weight > 0)
                    {
                        const auto centre = rounded (members[i].mean());
                        moved = moved || centre != palette[i];
                        palette[i] = centre;
                    }
                if (! moved)
                    break;
            }

            // Clear is added back, then the palette is sorted and de-duplicated, since k-means or
            // rounding can make two entries equal; it holds at most 256 entries.
            if (hasClear)
                palette.push_back (0);
            std::sort (palette.begin(), palette.end());
            palette.erase (std::unique (palette.begin(), palette.end()), palette.end());
            return palette;
        }

        void writeToStream (png_structp png, png_bytep data, png_size_t length)
        {
            // libpng hands back the pointer given to png_set_write_fn, which encode sets to its
            // MemoryOutputStream.
            static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (png))->write (data, length);
        }

        // Nothing to flush: the output goes only to memory.
        void flushStream (png_structp) {}

        bool encode (juce::MemoryOutputStream& out, int width, int height, int colourType,
                     const std::vector<std::vector<juce::uint8>>& rows,
                     const std::vector<png_color>& palette, const std::vector<png_byte>& transparency)
        {
            // With no custom error handlers, libpng's default handling jumps back to the setjmp
            // point below on an error.
            auto png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            auto info = png != nullptr ? png_create_info_struct (png) : nullptr;
            // Covers either allocation failing; nothing has been written yet.
            if (info == nullptr)
            {
                png_destroy_write_struct (&png, nullptr);
                return false;
            }

            // A later libpng error lands here: both structures are freed and false is returned, so
            // writePng never writes the partial stream.
            if (setjmp (png_jmpbuf (png)))
            {
                png_destroy_write_struct (&png, &info);
                return false;
            }

            png_set_write_fn (png, &out, writeToStream, flushStream);
            // Highest zlib compression level and memory level.
            png_set_compression_level (png, 9);
            png_set_compression_mem_level (png, 9);
            // Indexed rows are written unfiltered; truecolour rows let libpng choose among all
            // filters.
            png_set_filter (png, PNG_FILTER_TYPE_BASE, colourType == PNG_COLOR_TYPE_PALETTE ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
            // 8 bits per sample, or per index for palette images, with no interlacing.
            png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, colourType,
                          PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
            if (colourType == PNG_COLOR_TYPE_PALETTE)
            {
                png_set_PLTE (png, info, palette.data(), (int) palette.size());
                // tRNS gives alpha for the first palette entries only and entries past its end are
                // opaque, which is why writePng puts non-opaque entries first.
                if (! transparency.empty())
                    png_set_tRNS (png, info, transparency.data(), (int) transparency.size(), nullptr);
            }

            png_write_info (png, info);
            for (auto& row : rows)
                png_write_row (png, row.data());
            png_write_end (png, info);
            png_destroy_write_struct (&png, &info);
            return true;
        }
    }

    // Returns false if encoding fails or the file cannot be replaced; a failed encode leaves the
    // file untouched.
    bool writePng (const juce::Image& image, const juce::File& file, PngKind kind)
    {
        const int width = image.getWidth(), height = image.getHeight();
        const bool hasAlpha = image.getFormat() == juce::Image::ARGB;
        const auto pixels = premultipliedPixels (image);
        const auto colours = histogram (pixels);

        std::vector<std::vector<juce::uint8>> rows ((size_t) height);
        std::vector<png_color> pngPalette;
        std::vector<png_byte> transparency;
        int colourType;

        // Other kinds still get indexed output when the colours fit, which is then lossless; with
        // PngKind::palette and more than 256 colours the picture is quantised.
        if (kind == PngKind::palette || colours.size() <= 256)
        {
            // Colours that are not opaque come first, so the transparency table stays short.
            auto palette = choosePalette (colours);
            // stable_sort keeps the packed order among entries of equal alpha.
            std::stable_sort (palette.begin(), palette.end(), [] (Packed a, Packed b) { return channel (a, 3) < channel (b, 3); });

            // Each distinct colour is matched to its nearest entry once, so pixels are looked up
            // rather than searched; with at most 256 entries an index fits in a byte.
            std::unordered_map<Packed, juce::uint8> index;
            for (auto& c : colours)
                index[c.colour] = (juce::uint8) nearest (c.colour, palette);

            // Entries are stored straight; only non-opaque ones add a tRNS value, and after the
            // alpha sort they come first, so tRNS index i matches palette index i.
            for (auto c : palette)
            {
                const auto s = straight (c);
                pngPalette.push_back ({ s[0], s[1], s[2] });
                if (s[3] < 255)
                    transparency.push_back (s[3]);
            }

            // One index byte per pixel; pixels is row-major, so pixel (x, y) sits at y x width +
            // x.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    rows[(size_t) y].push_back (index[pixels[(size_t) (y * width + x)]]);
            colourType = PNG_COLOR_TYPE_PALETTE;
        }
        else
        {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto s = straight (pixels[(size_t) (y * width + x)]);
                    // Four straight bytes per pixel, or three for RGB images, whose alpha is
                    // always 255.
                    rows[(size_t) y].insert (rows[(size_t) y].end(), s.begin(), s.begin() + (hasAlpha ? 4 : 3));
                }
            colourType = hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        }

        // Encoded in memory first, so the file is only replaced with a complete PNG; the result is
        // that of replaceWithData.
        juce::MemoryOutputStream out;
        if (! encode (out, width, height, colourType, rows, pngPalette, transparency))
            return false;
        return file.replaceWithData (out.getData(), out.getDataSize());
    }
}
