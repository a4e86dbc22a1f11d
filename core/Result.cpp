#include "core/Result.h"

#include <cerrno>

namespace core {

namespace {

// The engine's codes for a full disk and for a file it cannot open, which the
// boxes have always given for the files they name.
constexpr int kFullReference = 13;
constexpr int kCannotOpenReference = 14;

} // namespace

int Error::referenceNumber() const
{
    if (domain != Domain::FileSystem)
        return code;
    return code == ENOSPC || code == EDQUOT ? kFullReference : kCannotOpenReference;
}

} // namespace core
