/*
 * Reduces RGBA pixels to a palette of at most 256 colours and one index per pixel. Images with few
 * enough colours keep them exactly. Others are counted in a coarse histogram, whose occupied bins
 * are split into boxes by median cut; each box's average becomes a palette entry, and each bin is
 * then mapped to the nearest entry. Pixels with an alpha below 128 stay out of all this and share
 * one extra entry, appended last.
 */
#include "coregraphics/MedianCut.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace cg {

namespace {

constexpr int bins = 32 * 32 * 32;

// Packs the top 5 bits of each channel into 15 bits, red highest: (255, 128, 7) gives 31 * 1024 +
// 16 * 32 + 0 = 32256.
int binOf(const std::uint8_t* p) { return ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3); }

struct Box {
    std::vector<int> colours;  // histogram bins
    std::uint64_t weight = 0;
    int channel = 0;  // the channel of the widest range
    int range = 0;
};

// Must run again whenever a box's bins change, since the splitting loop relies on weight, channel
// and range. The range counts in 5-bit steps, and on a tie the earlier channel wins, red before
// green before blue.
void measure(Box& box, const std::vector<std::uint32_t>& histogram) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    box.weight = 0;
    for (int bin : box.colours) {
        const int c[3] = {bin >> 10, (bin >> 5) & 31, bin & 31};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
        box.weight += histogram[std::size_t(bin)];
    }
    box.channel = 0;
    box.range = -1;
    for (int k = 0; k < 3; ++k)
        if (hi[k] - lo[k] > box.range) {
            box.range = hi[k] - lo[k];
            box.channel = k;
        }
}

int channelOf(int bin, int channel) { return channel == 0 ? bin >> 10 : channel == 1 ? (bin >> 5) & 31 : bin & 31; }

}  // namespace

QuantizedImage medianCut(const std::uint8_t* rgba, std::size_t count, int maxColours) {
    // At least 2, so that one opaque colour remains when transparency takes an entry; at most 256,
    // because an index is one byte.
    maxColours = std::clamp(maxColours, 2, 256);
    QuantizedImage result;
    result.indices.assign(count, 0);
    bool anyTransparent = false;
    for (std::size_t i = 0; i < count; ++i)
        if (rgba[i * 4 + 3] < 128) {
            anyTransparent = true;
            break;
        }
    const int opaqueColours = maxColours - (anyTransparent ? 1 : 0);

    // Few distinct colours are kept exactly.
    std::unordered_map<std::uint32_t, std::uint8_t> exact;
    bool fits = true;
    for (std::size_t i = 0; i < count && fits; ++i) {
        const std::uint8_t* p = rgba + i * 4;
        if (p[3] < 128) continue;
        const std::uint32_t key = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        if (exact.count(key)) continue;
        // Tested before inserting, so exactly opaqueColours colours still fit. With 4 allowed and
        // some transparency, three are kept exactly and a fourth sends the image to the median
        // cut.
        if (int(exact.size()) == opaqueColours) fits = false;
        else exact.emplace(key, std::uint8_t(exact.size()));
    }
    if (fits) {
        // The indices were given out from 0 without gaps, so the map's arbitrary order still fills
        // each slot once.
        result.palette.resize(exact.size());
        for (const auto& [key, index] : exact)
            result.palette[index] = {std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)};
        if (anyTransparent) {
            result.transparentIndex = std::uint8_t(result.palette.size());
            result.palette.push_back({0, 0, 0});
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = rgba + i * 4;
            result.indices[i] = p[3] < 128 ? *result.transparentIndex
                                           : exact.at((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
        return result;
    }

    // Histogram with the sums of the exact colours per bin, for the boxes' averages.
    std::vector<std::uint32_t> histogram(bins, 0);
    std::vector<std::uint64_t> sums(std::size_t(bins) * 3, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rgba + i * 4;
        if (p[3] < 128) continue;
        const int bin = binOf(p);
        ++histogram[std::size_t(bin)];
        for (int k = 0; k < 3; ++k) sums[std::size_t(bin) * 3 + std::size_t(k)] += p[k];
    }
    std::vector<Box> boxes(1);
    // Empty bins are left out, so each bin in a box has a count of at least 1, which the division
    // by n further down needs.
    for (int bin = 0; bin < bins; ++bin)
        if (histogram[std::size_t(bin)]) boxes[0].colours.push_back(bin);
    measure(boxes[0], histogram);

    // Split the heaviest box that still has a range, at the weighted median of its
    // widest channel.
    while (int(boxes.size()) < opaqueColours) {
        int chosen = -1;
        for (int b = 0; b < int(boxes.size()); ++b)
            if (boxes[std::size_t(b)].range > 0 &&
                (chosen < 0 || boxes[std::size_t(b)].weight > boxes[std::size_t(chosen)].weight))
                chosen = b;
        // No box spans more than one bin any longer, so the palette stays smaller than allowed.
        if (chosen < 0) break;
        // This reference must not be used after the push_back at the end of the loop, which may
        // move the boxes.
        Box& box = boxes[std::size_t(chosen)];
        const int channel = box.channel;
        std::sort(box.colours.begin(), box.colours.end(),
                  [channel](int a, int b) { return channelOf(a, channel) < channelOf(b, channel); });
        std::uint64_t running = 0;
        std::size_t cut = 1;
        // Stops one bin before the end, so both halves get at least one; a range above 0
        // guarantees two or more bins. Weights 5, 1, 1, 1 cut after the first bin, as 5 * 2 >= 8,
        // while 1, 1, 6 cut after the second.
        for (std::size_t i = 0; i + 1 < box.colours.size(); ++i) {
            running += histogram[std::size_t(box.colours[i])];
            cut = i + 1;
            if (running * 2 >= box.weight) break;
        }
        Box upper;
        upper.colours.assign(box.colours.begin() + std::ptrdiff_t(cut), box.colours.end());
        box.colours.resize(cut);
        measure(box, histogram);
        measure(upper, histogram);
        boxes.push_back(std::move(upper));
    }

    for (const Box& box : boxes) {
        std::uint64_t total[3] = {0, 0, 0};
        for (int bin : box.colours)
            for (int k = 0; k < 3; ++k) total[k] += sums[std::size_t(bin) * 3 + std::size_t(k)];
        // Adding half the weight rounds to nearest: a sum of 1003 over 4 pixels gives 1005 / 4 =
        // 251.
        const std::uint64_t w = std::max<std::uint64_t>(box.weight, 1);
        result.palette.push_back({std::uint8_t((total[0] + w / 2) / w), std::uint8_t((total[1] + w / 2) / w),
                                  std::uint8_t((total[2] + w / 2) / w)});
    }
    // Each colour goes to the nearest palette entry, which need not be its own box's
    // average: a box that still spans far-apart colours would otherwise speckle.
    std::vector<std::uint8_t> binToIndex(bins, 0);
    for (const Box& box : boxes) {
        for (int bin : box.colours) {
            const std::uint64_t n = histogram[std::size_t(bin)];
            int mean[3];
            // A bin is judged by the mean of its real colours, and all its pixels get the same
            // entry. On equal distance the lower index stays.
            for (int k = 0; k < 3; ++k) mean[k] = int((sums[std::size_t(bin) * 3 + std::size_t(k)] + n / 2) / n);
            int best = 0, bestDistance = std::numeric_limits<int>::max();
            for (int e = 0; e < int(result.palette.size()); ++e) {
                const auto& c = result.palette[std::size_t(e)];
                const int dr = c[0] - mean[0], dg = c[1] - mean[1], db = c[2] - mean[2];
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = e;
                }
            }
            binToIndex[std::size_t(bin)] = std::uint8_t(best);
        }
    }
    // Appended after the matching above; otherwise dark opaque bins could pick this black entry
    // and turn transparent.
    if (anyTransparent) {
        result.transparentIndex = std::uint8_t(result.palette.size());
        result.palette.push_back({0, 0, 0});
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rgba + i * 4;
        // Bins without pixels kept index 0 in the table, but no pixel looks them up.
        result.indices[i] = p[3] < 128 ? *result.transparentIndex : binToIndex[std::size_t(binOf(p))];
    }
    return result;
}

}  // namespace cg
