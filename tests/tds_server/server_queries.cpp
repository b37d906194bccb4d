/*
 * Answers a fixed set of catalog and connection queries by matching their whole normalised text.
 * Connection facts and the collation come from `SessionFacts` and constant values, while the table
 * and index lists are read from the SQLite plant file through the session. A match writes a
 * complete answer into the token writer; no match returns false with nothing written.
 */
#include "server_queries.h"

#include "plant_session.h"
#include "tds_wire.h"

#include <QRegularExpression>

namespace rollterm::tdstest {
namespace {

// The text with runs of blanks made one and the case folded, for comparison with the known queries.
QString normalised(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Blanks are collapsed and the case is folded, so "select upper(name)\n from sys.tables"
    // matches "SELECT UPPER(NAME) FROM SYS.TABLES"; quoted text is folded too.
    return text.simplified().replace(blanks, QStringLiteral(" ")).toUpper();
}

// Column metadata, one row and a DONE that reports one row.
void oneRow(TokenWriter& w, const std::vector<Column>& columns, const std::vector<Cell>& cells) {
    w.columnMetadata(columns);
    w.row(columns, cells);
    w.done(kTokenDone, kDoneCount, 0xC1, 1);
}

Cell text(const QString& s) {
    return Cell{Cell::Text, 0, 0, s};
}

Cell integer(int64_t v) {
    return Cell{Cell::Integer, v, 0, {}};
}

} // namespace

bool answerServerQuery(const QString& query, const SessionFacts& facts, PlantSession& plant, TokenWriter& w) {
    const QString q = normalised(query);
    // Each query to compare against is written upper-case with single spaces, because `normalised`
    // folds the incoming text that way.
    if (q ==
        u"SELECT PROTOCOL_VERSION, ENCRYPT_OPTION FROM SYS.DM_EXEC_CONNECTIONS WHERE SESSION_ID = @@SPID") {
        // SQL Server keeps the version as the client sent it in LOGIN7 (0x74000004 for 7.4).
        oneRow(w,
               {Column{QStringLiteral("protocol_version"), ColumnType::Int},
                Column{QStringLiteral("encrypt_option"), ColumnType::NVarChar}},
               {integer(int32_t(facts.tdsVersion)),
                text(facts.encrypted ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))});
        return true;
    }
    if (q == u"SELECT CONVERT(VARCHAR(128), DATABASEPROPERTYEX(DB_NAME(), 'COLLATION')), "
             u"COLLATIONPROPERTY(CONVERT(VARCHAR(128), DATABASEPROPERTYEX(DB_NAME(), 'COLLATION')), "
             u"'CODEPAGE')") {
        // Fixed values, so this answer is the same whatever the plant file holds.
        oneRow(w, {Column{QString(), ColumnType::VarChar}, Column{QString(), ColumnType::Int}},
               {text(QStringLiteral("Korean_Wansung_CI_AS")), integer(949)});
        return true;
    }
    // Only indexes of exactly one column named ROLL_NUM count, in any case.
    if (q == u"SELECT I.NAME FROM SYS.INDEXES I JOIN SYS.INDEX_COLUMNS IC ON IC.OBJECT_ID = I.OBJECT_ID AND "
             u"IC.INDEX_ID = I.INDEX_ID JOIN SYS.COLUMNS C ON C.OBJECT_ID = IC.OBJECT_ID AND C.COLUMN_ID = "
             u"IC.COLUMN_ID WHERE I.OBJECT_ID = OBJECT_ID('MK_DAYMAKE') AND I.IS_UNIQUE = 1 GROUP BY I.NAME "
             u"HAVING COUNT(*) = 1 AND MAX(UPPER(C.NAME)) = 'ROLL_NUM'") {
        // The plant's unique indexes of MK_DAYMAKE that hold ROLL_NUM alone, read from the plant file itself.
        plant.runSqlite(QStringLiteral("SELECT il.name FROM pragma_index_list('MK_DAYMAKE') il WHERE il.\"unique\" = 1 "
                                       "AND (SELECT COUNT(*) FROM pragma_index_info(il.name)) = 1 AND (SELECT "
                                       "UPPER(ii.name) FROM pragma_index_info(il.name) ii) = 'ROLL_NUM'"),
                        w);
        return true;
    }
    if (q == u"SELECT UPPER(NAME) FROM SYS.TABLES") {
        // SQLite's own tables are filtered out by their name prefix.
        plant.runSqlite(
            QStringLiteral("SELECT UPPER(name) FROM sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite%'"),
            w);
        return true;
    }
    // Nothing has been written to `w` on this path.
    return false;
}

} // namespace rollterm::tdstest
