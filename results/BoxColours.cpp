#include "results/BoxColours.h"

#include <iterator>

namespace results {

namespace {

// In the order of grading::kBands.
constexpr std::uint32_t kColours[] = {
    255,      // red
    65535,    // yellow
    16776960, // cyan
    65280,    // green
};
static_assert(std::size(kColours) == grading::kBands.size());

} // namespace

std::uint32_t boxColour(grading::Band band)
{
    return kColours[grading::indexOf(band)];
}

} // namespace results
