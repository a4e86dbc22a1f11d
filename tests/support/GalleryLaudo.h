#pragma once

#include "store/LaudoRecord.h"

#include <QString>

// A laudo that reads as a consultant writes one, for the window gallery's
// pictures; the tests use filledLaudo(), whose texts they can find again.
namespace testing {

// The company the gallery's laudo is of.
QString galleryCompanyName();

// The laudo of a small caldeiraria: welding, grinding, painting and a press,
// its groups of workers and six agents (noise, heat, non-ionizing radiation,
// vibration, chemical agents, flammables), in hazard order, each with the
// conclusion its annex gives.
store::LaudoRecord galleryLaudo();

} // namespace testing
