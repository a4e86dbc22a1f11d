// Fuzz target: the input is the assessment file itself, opened and read the
// way the program does at start-up and when it grades the hazards.
#include "fuzz/OpenReadProbe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::OpenReadProbe probe;
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzzing::requireKept(probe.read(file));
    return 0;
}
