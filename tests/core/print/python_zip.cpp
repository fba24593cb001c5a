/*
 * Writes an archive to a temporary file, has a python3 process read it with the script embedded
 * below, and turns the JSON that the script prints into a PythonZip. Each step that fails returns
 * early with the reason in error and ok still false; ok becomes true only after the entries have
 * been copied.
 */
#include "python_zip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>

#include "support/test_support.h"

namespace vantrel::print::test {
namespace {

// The script prints a single JSON object. Entry data travels as base64 because JSON cannot hold
// raw bytes, and str() turns the None of a clean testzip() into the text "None". An exception from
// zipfile ends the script with a nonzero status and a traceback on standard error, which the
// caller passes on as the error.
constexpr char kScript[] = R"PY(
import base64, json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
out = {"testzip": str(z.testzip()), "entries": []}
for i in z.infolist():
    out["entries"].append({
        "name": i.filename,
        "data": base64.b64encode(z.read(i)).decode("ascii"),
        "date": "%04d-%02d-%02d %02d:%02d:%02d" % i.date_time,
        "flags": i.flag_bits,
        "method": i.compress_type,
    })
sys.stdout.write(json.dumps(out))
)PY";

}  // namespace

PythonZip readWithPython(const QByteArray& archive) {
    PythonZip result;
    // The folder and the archive in it are deleted when this object goes out of scope, so Python
    // has to read the file before the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size()) {
        result.error = QStringLiteral("cannot write %1").arg(path);
        return result;
    }
    // Closing flushes the buffered bytes to disk; Python would otherwise see a file that is cut
    // short.
    file.close();

    // The system's own python3 (which scripts/setup installs) starts in a fraction of the time a
    // version-manager shim found earlier on PATH takes.
    QString program = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // With a bare name QProcess searches PATH itself, which serves systems that have no python3 in
    // /usr/bin.
    if (program.isEmpty()) program = QStringLiteral("python3");
    QProcess python;
    python.start(program, {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    if (!python.waitForStarted()) {
        result.error = QStringLiteral("python3 did not start (scripts/setup installs it)");
        return result;
    }
    python.waitForFinished(::vantrel::test::kToolMs);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        result.error = QString::fromUtf8(python.readAllStandardError());
        return result;
    }
    const QJsonObject root = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    result.testzip = root.value(QStringLiteral("testzip")).toString();
    for (const QJsonValue& v : root.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject e = v.toObject();
        // The values are matched to the fields of PythonZipEntry by position, so their order here
        // must follow the order of the struct.
        result.entries.push_back(PythonZipEntry{
            e.value(QStringLiteral("name")).toString(),
            QByteArray::fromBase64(e.value(QStringLiteral("data")).toString().toLatin1()),
            e.value(QStringLiteral("date")).toString(),
            e.value(QStringLiteral("flags")).toInt(),
            e.value(QStringLiteral("method")).toInt(),
        });
    }
    result.ok = true;
    return result;
}

}  // namespace vantrel::print::test
