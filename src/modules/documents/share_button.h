#pragma once
// The document view's "Share" button: the A4 page of the document, whatever its kind, handed to
// the system's share (a PDF named after the document's number). Where nothing opens PDF files, the
// user is told where the file was saved and offered its folder; where the folder cannot be opened
// either, its path is given to copy.

#include "core/print/printer_dispatch.h"

#include <QPushButton>

class QDialog;

namespace vantrel {

class PlatformServices;

class ShareButton : public QPushButton {
    Q_OBJECT
public:
    // `platform` opens the file's folder (none: the folder is only named).
    ShareButton(PrintContext context, db::Document document, PlatformServices* platform, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void share();
    void showWhereItIs(const QString& path);

    PrintContext context_;
    db::Document document_;
    PlatformServices* platform_;
};

// The folder of a shared file could not be opened: a dialog over `context` says so, with the path
// in a field to select and a button that copies it through `platform`.
QDialog* showSharedPathToCopy(QWidget* context, PlatformServices* platform, const QString& path);

}  // namespace vantrel
