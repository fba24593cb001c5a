#pragma once
// Reads a ZIP archive back with Python's zipfile module, an outside reader that shares no code
// with ours, so the tests see what other programs will see.

#include <QByteArray>
#include <QString>

#include <vector>

namespace vantrel::print::test {

struct PythonZipEntry {
    QString name;
    QByteArray data;
    QString dateTime;  // "1980-01-01 00:00:00"
    int flagBits = 0;
    int compressType = 0;  // 8 = deflate
};

struct PythonZip {
    bool ok = false;    // python3 ran and opened the archive
    QString error;      // why not, when !ok
    QString testzip;    // "None" when every CRC matches, else the first bad entry
    std::vector<PythonZipEntry> entries;  // in the archive's order
};

PythonZip readWithPython(const QByteArray& archive);

}  // namespace vantrel::print::test
