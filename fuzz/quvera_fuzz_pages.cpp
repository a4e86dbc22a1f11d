// Fuzz target: the input is the plain content of the file's pages. It is
// encrypted the way the engine stores pages (fuzzing::pageTargetFile: the
// program's password, a fixed salt) and then opened and read the way the
// program does, so mutations reach the engine's page parsing and the program's
// reading of the tables instead of stopping at the first page's HMAC.
#include "fuzz/OpenReadProbe.h"
#include "fuzz/StartingFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzzing::OpenReadProbe probe;
    const QByteArray pages(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzzing::requireKept(probe.read(fuzzing::pageTargetFile(pages)));
    return 0;
}
