#pragma once
// The document view's "Share" button: the A4 page of the document, whatever its kind, handed to
// the system's share (a PDF named after the document's number).

#include "core/print/printer_dispatch.h"

#include <QPushButton>

namespace vantrel {

class ShareButton : public QPushButton {
    Q_OBJECT
public:
    ShareButton(PrintContext context, db::Document document, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void share();

    PrintContext context_;
    db::Document document_;
};

}  // namespace vantrel
