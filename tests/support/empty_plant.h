#pragma once
// A new, empty plant database for the window tests: the plant tables without rows, opened on the embedded
// engine as a terminal opens it.

#include "frame/db_access.h"

#include <memory>

namespace rollterm::testing {

// Makes the database at `file` and opens it into `provider`; fails the calling test when it cannot.
void openEmptyPlant(const QString& file, std::unique_ptr<ConnectionProvider>& provider);

} // namespace rollterm::testing
