#include "core/Result.h"

#include "core/SystemError.h"

namespace core {

int Error::referenceNumber() const
{
    if (domain != Domain::FileSystem)
        return code;
    return isDiskFull(*this) ? kEngineFullCode : kEngineCannotOpenCode;
}

} // namespace core
