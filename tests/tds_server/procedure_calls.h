#pragma once
// The system procedures a driver calls over RPC, answered as SQL Server does: sp_executesql, prepared
// statements (sp_prepare, sp_execute, sp_prepexec, sp_unprepare) and API server cursors (sp_cursoropen,
// sp_cursorfetch, sp_cursoroption, sp_cursorclose). Each answer ends with the return status, the output
// parameters (RETURNVALUE) and DONEPROC; the statements inside end with DONEINPROC. The statements run
// through the session's batch path with their parameters bound as literals. One object per session: the
// handles of prepared statements and cursors belong to the session that made them.

#include "plant_session.h"
#include "rpc_request.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace rollterm::tdstest {

class ProcedureCalls {
  public:
    // Runs one statement as a batch would, inside the procedure's answer.
    using RunStatement = std::function<void(const QString& statement, TokenWriter& w)>;
    ProcedureCalls(PlantSession& plant, RunStatement run);

    // The statement `call` runs, its parameters bound (for the record and the hooks); empty for none.
    QString statementOf(const RpcRequest& call) const;
    // Writes the whole answer of `call`, up to and with its final DONEPROC.
    void answer(const RpcRequest& call, TokenWriter& w);

  private:
    struct Prepared {
        QString definitions;
        QString statement;
    };
    struct Cursor {
        ResultSet result;
        qsizetype first = 0;   // the first row of the last fetch, from 1 (0: before the first row)
        qsizetype fetched = 0; // rows the last fetch gave
    };

    void executeSql(const RpcRequest& call, TokenWriter& w);
    void prepare(const RpcRequest& call, bool execute, TokenWriter& w);
    void executePrepared(const RpcRequest& call, TokenWriter& w);
    void unprepare(const RpcRequest& call, TokenWriter& w);
    void cursorOpen(const RpcRequest& call, TokenWriter& w);
    void cursorFetch(const RpcRequest& call, TokenWriter& w);
    void cursorOption(const RpcRequest& call, TokenWriter& w);
    void cursorClose(const RpcRequest& call, TokenWriter& w);

    // Binds and runs a statement inside the answer; false when a parameter was missing (error written).
    bool runBound(const QString& statement, const QString& definitions, const std::vector<RpcParameter>& values,
                  TokenWriter& w);
    void fail(int number, const QString& text, TokenWriter& w);
    void finish(TokenWriter& w, int32_t status = 0);

    PlantSession& plant_;
    RunStatement run_;
    std::map<int32_t, Prepared> prepared_;
    std::map<int32_t, Cursor> cursors_;
    int32_t nextHandle_ = 1;
    int32_t nextCursor_ = 180150001; // SQL Server's cursor handles are large numbers, never 1, 2, ...
};

} // namespace rollterm::tdstest
