#pragma once

#include "core/Result.h"

#include <QString>

namespace store {

class Database;

// The company's name from the company record (Parametro's nome); empty when
// it was never filled.
core::Result<QString> companyName(Database &database);

} // namespace store
