#pragma once
// The file dialogs the program opens: a file to open (only of the given extensions), a file to save
// (a suggested name, and the bytes written whole to the file the user picks) and a folder. The
// program's implementation is QtFileDialogs (src/app/printing/), handed out by the platform
// services; tests use a fake that records what was asked.
//
// Every dialog runs on the UI thread without blocking it and answers through a future.

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

namespace vantrel {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // An existing file whose extension (without the dot, any case) is one of `extensions`, shown
    // under `filterName`; the empty text when the user cancelled or picked another kind of file.
    virtual QFuture<QString> openFile(const QString& caption, const QString& filterName,
                                      const QStringList& extensions) = 0;

    // The dialog offers `suggestedName` made a safe file name (file_names.h).
    // True when the bytes were written whole to the chosen file, false when the user cancelled
    // (nothing written). A write that fails fails the future and leaves no partial file.
    virtual QFuture<bool> saveFile(const QString& suggestedName, const QByteArray& bytes) = 0;

    // The path the user chose to save a new file under (the suggested name, made a safe file name,
    // in the Documents folder at first), or the empty text when the user cancelled. Nothing is written: for files
    // too large to hold in memory, which the caller streams into the path itself.
    virtual QFuture<QString> savePath(const QString& suggestedName) = 0;

    // An existing folder, or the empty text when the user cancelled.
    virtual QFuture<QString> chooseFolder(const QString& caption) = 0;
};

// Writes the bytes to `path` whole or not at all (a temporary file renamed into place, so an
// existing file stays as it was when the write fails). Throws FileFaultException naming the file.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// Whether `path` ends in one of `extensions` (without the dot), in any case.
bool hasExtension(const QString& path, const QStringList& extensions);

}  // namespace vantrel
