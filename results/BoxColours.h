#pragma once

#include "grading/GradeBands.h"

#include <cstdint>

namespace results {

// The background of a result box whose grade is in `band`, as 0x00BBGGRR.
std::uint32_t boxColour(grading::Band band);

} // namespace results
