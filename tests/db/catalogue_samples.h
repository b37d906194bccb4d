#pragma once
// Every statement of the catalogue bound with sample values (each shape of the statements joined from a
// condition present or absent), beside the literal text the terminal has always sent for them: for the
// catalogue's own tests and for the check of what reaches the TDS test server.

#include "frame/statement_value.h"

#include <QString>

#include <vector>

namespace rollterm::testing {

struct CatalogueSample {
    const char* what;
    BoundStatement bound;
    QString expected; // the literal text
    bool rows;        // a query (not a write)
};

std::vector<CatalogueSample> catalogueSamples();

} // namespace rollterm::testing
