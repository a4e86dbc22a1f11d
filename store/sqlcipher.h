#pragma once

// The one place that includes the engine's header: sqlite3_key() is declared
// only when SQLITE_HAS_CODEC is defined, and the build links SQLCipher alone.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>
