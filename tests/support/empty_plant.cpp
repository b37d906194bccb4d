/*
 * Creates a new plant database file, opens it through a ConnectionProvider and builds the plant
 * tables in it, failing the calling test at the first step that fails.
 */
#include "support/empty_plant.h"

#include "frame/db_tables.h"

#include <gtest/gtest.h>

namespace rollterm::testing {

void openEmptyPlant(const QString& file, std::unique_ptr<ConnectionProvider>& provider) {
    DatabaseOptions o;
    o.file = file;
    o.createFile = true; // a new, empty plant database
    provider = std::make_unique<ConnectionProvider>(o);
    // An ASSERT here returns only from this helper, so the caller carries on unless it checks for
    // a fatal failure.
    ASSERT_TRUE(provider->Open()) << provider->lastError().toStdString();
    QSqlDatabase db = provider->Connection();
    QString error;
    ASSERT_TRUE(createPlantTables(db, &error)) << error.toStdString();
}

} // namespace rollterm::testing
