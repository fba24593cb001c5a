#pragma once
// A save-file dialog that the test answers: it records each suggested name and writes the bytes to
// the path set as its answer (whole or not at all, as the program's dialog does), or cancels.

#include "core/print/file_dialogs.h"

#include <optional>

namespace vantrel::test {

class FakeFileDialogs : public FileDialogs {
public:
    std::optional<QString> answer;  // the path "chosen"; none: the user cancels
    QStringList suggested;

    QFuture<bool> saveFile(const QString& suggestedName, const QByteArray& bytes) override {
        suggested << suggestedName;
        if (!answer) return QtFuture::makeReadyFuture(false);
        writeWholeFile(*answer, bytes);
        return QtFuture::makeReadyFuture(true);
    }
};

}  // namespace vantrel::test
