#pragma once
// The program's save-file dialog: the system's own, opened without blocking, starting in the
// Documents folder with the suggested name; the bytes are written whole or not at all.

#include "core/print/file_dialogs.h"

#include <functional>

class QWidget;

namespace vantrel {

class QtFileDialogs : public FileDialogs {
public:
    // `dialogParent` gives the window the dialog belongs to (none: a window of its own).
    explicit QtFileDialogs(std::function<QWidget*()> dialogParent = {});

    QFuture<bool> saveFile(const QString& suggestedName, const QByteArray& bytes) override;

private:
    std::function<QWidget*()> dialogParent_;
};

}  // namespace vantrel
