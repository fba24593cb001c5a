#pragma once
// The save-file dialog, as printing asks for it: a suggested name, and the bytes to write to the
// file the user picks. The program's implementation is QtFileDialogs (src/app/printing/); tests
// use a fake that records what was asked.

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace vantrel {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // True when the bytes were written whole to the chosen file, false when the user cancelled
    // (nothing written). A write that fails fails the future and leaves no partial file.
    virtual QFuture<bool> saveFile(const QString& suggestedName, const QByteArray& bytes) = 0;
};

// Writes the bytes to `path` whole or not at all (a temporary file renamed into place, so an
// existing file stays as it was when the write fails). Throws std::runtime_error naming the file.
void writeWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace vantrel
