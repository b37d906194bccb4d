// The TDS test server's answers through a second, independent client (tedious): a login at each version from
// 7.1 to 7.4 through TLS, Korean text in VARCHAR (code page 949) and NVARCHAR columns, a transaction through
// transaction-manager requests (committed and rolled back), a server error with its number, and batches of
// several statements, a value too long for its column, and the procedure calls a driver makes: a statement
// with parameters (sp_executesql), a prepared one (sp_prepare, sp_execute twice, sp_unprepare).
'use strict';
const { Connection, Request, TYPES } = require('tedious');

const port = Number(process.argv[2]);
const failures = [];
const check = (what, ok, detail) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok ? '' : ': ' + detail}`);
  if (!ok) failures.push(what);
};

function connect(tdsVersion) {
  return new Promise((resolve, reject) => {
    const c = new Connection({
      server: '127.0.0.1',
      authentication: { type: 'default', options: { userName: 'terminal', password: 'knit' } },
      options: {
        port, database: 'KNITPROD', tdsVersion, encrypt: true, trustServerCertificate: true,
        connectTimeout: 10000, requestTimeout: 10000,
      },
    });
    c.on('connect', (err) => (err ? reject(err) : resolve(c)));
    c.connect();
  });
}

function query(c, sql) {
  return new Promise((resolve, reject) => {
    const rows = [];
    const r = new Request(sql, (err) => (err ? reject(err) : resolve(rows)));
    r.on('row', (columns) => rows.push(columns.map((col) => col.value)));
    c.execSql(r);
  });
}

// A batch's rows from every statement, and its error (the last one the server sent) if any.
function batch(c, sql) {
  return new Promise((resolve) => {
    const rows = [];
    const r = new Request(sql, (err) => resolve({ err, rows }));
    r.on('row', (columns) => rows.push(columns.map((col) => col.value)));
    c.execSql(r);
  });
}

const transaction = (c, verb) =>
  new Promise((resolve, reject) => c[verb]((err) => (err ? reject(err) : resolve())));

async function main() {
  const versions = ['7_1', '7_2', '7_3_A', '7_3_B', '7_4'];
  for (const [index, version] of versions.entries()) {
    let c;
    try {
      c = await connect(version);
    } catch (e) {
      check(`login at ${version}`, false, e.message);
      continue;
    }
    check(`login at ${version}`, true);
    const rows = await query(c, "SELECT V, N FROM PROBE WHERE ID = 1");
    check(`Korean VARCHAR and NVARCHAR at ${version}`,
      rows.length === 1 && rows[0][0] === '한빛섬유 뷁똠' && rows[0][1] === '漢字 한글',
      JSON.stringify(rows));
    const key = index + 1;
    await transaction(c, 'beginTransaction');
    await query(c, `INSERT INTO PROBE (ID, V, N) VALUES (${100 + key}, '되돌림', '되돌림')`);
    await transaction(c, 'rollbackTransaction');
    await transaction(c, 'beginTransaction');
    await query(c, `INSERT INTO PROBE (ID, V, N) VALUES (${200 + key}, '저장', '저장')`);
    await transaction(c, 'commitTransaction');
    const stored = await query(c, `SELECT ID FROM PROBE WHERE ID IN (${100 + key}, ${200 + key})`);
    check(`a transaction at ${version}`, stored.length === 1 && stored[0][0] === 200 + key,
      JSON.stringify(stored));
    try {
      await query(c, 'SELECT X FROM NO_SUCH_TABLE');
      check(`an error at ${version}`, false, 'the query succeeded');
    } catch (e) {
      check(`an error at ${version}`, e.number === 208 && /Invalid object name/.test(e.message),
        `${e.number} ${e.message}`);
    }
    c.close();
  }

  // Several statements in one batch: each answers (a Unicode literal is text), a statement that fails does
  // not stop the next one, and a statement the server cannot compile stops the whole batch before it runs.
  const c = await connect('7_4');
  const both = await batch(c, "SELECT N'한빛' AS A; SELECT 2 AS B");
  check('a batch of two queries', !both.err && JSON.stringify(both.rows) === JSON.stringify([['한빛'], [2]]),
    `${both.err && both.err.message} ${JSON.stringify(both.rows)}`);
  const dup = await batch(c,
    "INSERT INTO PROBE (ID, V, N) VALUES (1, 'x', 'x'); INSERT INTO PROBE (ID, V, N) VALUES (300, 'y', 'y')");
  const after = await query(c, 'SELECT ID FROM PROBE WHERE ID = 300');
  check('a failing statement does not stop the batch', !!dup.err && dup.err.number === 2627 && after.length === 1,
    `${dup.err && dup.err.number} ${JSON.stringify(after)}`);
  const bad = await batch(c, "INSERT INTO PROBE (ID, V, N) VALUES (301, 'z', 'z'); SELECT TOP 1 ID FROM PROBE");
  const none = await query(c, 'SELECT ID FROM PROBE WHERE ID = 301');
  check('a batch that cannot be compiled runs nothing', !!bad.err && bad.err.number === 102 && none.length === 0,
    `${bad.err && bad.err.number} ${JSON.stringify(none)}`);
  // Statements one after the other without ';', as T-SQL allows: each runs, in order, in the transaction the
  // batch opens and commits.
  const unseparated = await batch(c,
    "BEGIN TRAN INSERT INTO PROBE (ID, V, N) VALUES (600, 'a', 'a')\nSELECT ID FROM PROBE WHERE ID = 600 COMMIT TRAN");
  const kept = await query(c, 'SELECT ID FROM PROBE WHERE ID = 600');
  check('statements without separators', !unseparated.err && JSON.stringify(unseparated.rows) === '[[600]]' &&
    kept.length === 1, `${unseparated.err && unseparated.err.message} ${JSON.stringify(unseparated.rows)}`);
  // A value longer than its column: SQL Server 2019's truncation error, the value cut to the column's
  // 20 bytes of the Korean code page.
  const tooLong = await batch(c, "INSERT INTO PROBE (ID, V, N) VALUES (400, '가나다라마바사아자차카', 'x')");
  check('a value too long for its column', !!tooLong.err && tooLong.err.number === 2628 &&
    /in table 'KNITPROD\.dbo\.PROBE', column 'V'\. Truncated value: '가나다라마바사아자차'\.$/.test(tooLong.err.message),
    `${tooLong.err && tooLong.err.number} ${tooLong.err && tooLong.err.message}`);
  // Text columns are announced with their declared widths in bytes (VARCHAR(20): 20, NVARCHAR(20): 40),
  // an expression with the largest width.
  const widths = await new Promise((resolve, reject) => {
    let seen = [];
    const r = new Request("SELECT V, N, 'x' + V AS E FROM PROBE WHERE ID = 1", (err) => (err ? reject(err) : resolve(seen)));
    r.on('columnMetadata', (columns) => { seen = columns.map((col) => col.dataLength); });
    c.execSql(r);
  });
  // Parameters: a Korean text with a quote and an integer, as values, never as statement text.
  const withParameters = await new Promise((resolve) => {
    const rows = [];
    const r = new Request('SELECT ID, V FROM PROBE WHERE V = @v OR ID = @id ORDER BY ID',
      (err) => resolve({ err, rows }));
    r.addParameter('v', TYPES.NVarChar, "한빛섬유 뷁똠");
    r.addParameter('id', TYPES.Int, 300);
    r.on('row', (columns) => rows.push(columns.map((col) => col.value)));
    c.execSql(r);
  });
  check('a statement with parameters (sp_executesql)', !withParameters.err &&
    JSON.stringify(withParameters.rows) === JSON.stringify([[1, '한빛섬유 뷁똠'], [300, 'y']]),
    `${withParameters.err && withParameters.err.message} ${JSON.stringify(withParameters.rows)}`);
  // A prepared insert run twice with its own values each time, then released.
  let preparedError = null; // the error of the prepared request's last call
  const prepared = new Request('INSERT INTO PROBE (ID, V, N) VALUES (@id, @v, @n)', (err) => { preparedError = err; });
  prepared.addParameter('id', TYPES.Int);
  prepared.addParameter('v', TYPES.VarChar);
  prepared.addParameter('n', TYPES.NVarChar);
  const prepareError = await new Promise((resolve) => {
    prepared.once('prepared', () => resolve(null));
    prepared.once('error', (err) => resolve(err));
    c.prepare(prepared);
  });
  check('a statement is prepared (sp_prepare)', !prepareError && prepared.handle !== undefined,
    `${prepareError && prepareError.message} handle ${prepared.handle}`);
  const run = (values) => new Promise((resolve) => {
    prepared.once('requestCompleted', () => resolve(preparedError));
    c.execute(prepared, values);
  });
  const runErrors = [await run({ id: 501, v: "O'Neil 한", n: '첫째' }), await run({ id: 502, v: 'two', n: '둘째' })];
  const preparedRows = await query(c, 'SELECT ID, V, N FROM PROBE WHERE ID IN (501, 502) ORDER BY ID');
  check('a prepared statement runs with each run\'s values (sp_execute)', !runErrors[0] && !runErrors[1] &&
    JSON.stringify(preparedRows) === JSON.stringify([[501, "O'Neil 한", '첫째'], [502, 'two', '둘째']]),
    `${runErrors.map((e) => e && e.message)} ${JSON.stringify(preparedRows)}`);
  const release = () => new Promise((resolve) => {
    prepared.once('requestCompleted', () => resolve(preparedError));
    c.unprepare(prepared);
  });
  const released = await release();
  const releasedAgain = await release();
  check('a prepared statement is released once (sp_unprepare; again: 8179)',
    !released && !!releasedAgain && releasedAgain.number === 8179,
    `${released && released.message} / ${releasedAgain && releasedAgain.number}`);
  check('text columns announced with their widths', JSON.stringify(widths) === JSON.stringify([20, 40, 8000]),
    JSON.stringify(widths));
  c.close();
}

main().then(
  () => process.exit(failures.length ? 1 : 0),
  (e) => { console.log(`FAIL ${e.stack || e}`); process.exit(1); });
