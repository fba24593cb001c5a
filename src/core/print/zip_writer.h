#pragma once
// A ZIP archive built in memory: entries go in in the order they are added, with UTF-8 names,
// deflated, and all stamped with one fixed time (1980-01-01 00:00, the first time ZIP can hold),
// so the same entries always give the same bytes.
//
//   ZipWriter zip;
//   zip.add(QStringLiteral("a.xml"), bytesOfA);
//   zip.add(QStringLiteral("b/c.xml"), bytesOfC);
//   QByteArray archive = zip.finish();
//
// Failures of the ZIP library (out of memory, a name added twice) throw std::runtime_error.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace vantrel::print {

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds one entry after those already added; the name must be new to this archive.
    void add(const QString& name, QByteArray data);
    // Closes the archive and returns its bytes; the writer takes no more entries afterwards.
    QByteArray finish();

private:
    struct Handles;
    // libzip reads each entry's bytes only when the archive is closed, so they are kept until then
    // (declared first so that they outlive the archive's handles).
    std::vector<QByteArray> contents_;
    std::unique_ptr<Handles> h_;
};

}  // namespace vantrel::print
