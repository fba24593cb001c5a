/*
 * Runs the sqlite3 command-line tool as a child process, with the script on its standard input and
 * its output returned as text. Every failure is recorded on the running test and returns an empty
 * string, which a script that prints nothing returns too.
 */
#include "sqlite_tool.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "test_support.h"

namespace vantrel::test {

QString sqliteTool(const QString& file, const QString& script) {
    // The tool would make an empty database where none is: a file the program never wrote would
    // read as an empty store.
    if (!QFileInfo(file).isFile()) {
        ADD_FAILURE() << "sqlite3: no store file at " << file.toStdString();
        return {};
    }
    QProcess p;
    // The lock wait (60000 ms) is half the wait for the tool (120000 ms), so a locked store ends
    // in sqlite3's own message, not in the kill below.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-cmd"),
                                        QStringLiteral(".timeout %1").arg(kOutcomeMs), file});
    if (!p.waitForStarted(kToolMs)) {
        ADD_FAILURE() << "sqlite3 could not be started: " << p.errorString().toStdString();
        return {};
    }
    p.write(script.toUtf8());
    // The end of input is what makes the tool exit; left open, it would wait for more.
    p.closeWriteChannel();
    if (!p.waitForFinished(kToolMs)) {
        p.kill();
        p.waitForFinished(kToolMs);
        ADD_FAILURE() << "sqlite3 gave no answer within " << kToolMs << " ms on " << file.toStdString() << " for: "
                      << script.toStdString();
        return {};
    }
    const QByteArray err = p.readAllStandardError();
    // Anything on standard error counts as a failure, even with exit code 0.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !err.isEmpty()) {
        ADD_FAILURE() << "sqlite3 on " << file.toStdString() << " (exit " << p.exitCode() << "): " << err.toStdString()
                      << "for: " << script.toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace vantrel::test
