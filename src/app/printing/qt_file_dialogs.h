#pragma once
// The program's file dialogs: the system's own, opened without blocking. The save dialog starts in
// the Documents folder (the home folder when there is none) with the suggested name made a safe
// file name, and writes the bytes whole or not at all.

#include "core/print/file_dialogs.h"

#include <functional>

class QWidget;

namespace vantrel {

class QtFileDialogs : public FileDialogs {
public:
    // `dialogParent` gives the window the dialogs belong to (none: a window of their own).
    explicit QtFileDialogs(std::function<QWidget*()> dialogParent = {});

    QFuture<QString> openFile(const QString& caption, const QString& filterName,
                              const QStringList& extensions) override;
    QFuture<bool> saveFile(const QString& suggestedName, const QByteArray& bytes) override;
    QFuture<QString> savePath(const QString& suggestedName) override;
    QFuture<QString> chooseFolder(const QString& caption) override;

private:
    QWidget* parent() const;

    std::function<QWidget*()> dialogParent_;
};

}  // namespace vantrel
