#pragma once

#include "catalogue/Cnae.h"

#include <cstddef>
#include <iterator>

// The tables written at build time by catalogue/data/CnaeTables.cmake; read
// through catalogue/Cnae.h.
namespace catalogue::detail {

extern const CnaeClass kCnaeClasses[];
extern const std::size_t kCnaeClassCount;
extern const CnaeSubclass kCnaeSubclasses[];
extern const std::size_t kCnaeSubclassCount;

} // namespace catalogue::detail
