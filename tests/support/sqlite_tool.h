#pragma once
// A store file as the sqlite3 command-line tool reads it: the outside view of what the program wrote.

#include <QString>

namespace vantrel::test {

// What the sqlite3 tool prints for `script` (SQL and dot-commands, given on its standard input) on
// the SQLite file `file`, trimmed. The tool waits for a write lock that the program's worker holds,
// as long as the store's work may take on a loaded machine, instead of answering "database is
// locked". A missing file, an error of the tool (a locked store past that wait, a wrong statement)
// or no answer fails the running test with the tool's own message and gives "".
QString sqliteTool(const QString& file, const QString& script);

}  // namespace vantrel::test
