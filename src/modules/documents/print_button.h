#pragma once
// The document view's "Print" button: its menu prints the A4 page or the 80 mm ticket, or saves
// either as a PDF file.

#include "core/print/printer_dispatch.h"

#include <QPushButton>

class QAction;

namespace vantrel {

class PrintButton : public QPushButton {
    Q_OBJECT
public:
    PrintButton(PrintContext context, db::Document document, QWidget* parent = nullptr);

    // The menu's entries, in order: A4 page, 80 mm ticket, save the ticket, save the A4 page.
    QAction* printA4Action() const { return printA4_; }
    QAction* printTicketAction() const { return printTicket_; }
    QAction* saveTicketAction() const { return saveTicket_; }
    QAction* saveA4Action() const { return saveA4_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The menu's arrow: its size, its distance from the button's end, the room kept at each side.
    static constexpr int kArrowSize = 20;
    static constexpr int kArrowInset = 8;
    static constexpr int kArrowRoom = 32;

    void retranslate();
    void placeMenuArrow();
    void watch(QFuture<void> operation);

    PrintContext context_;
    db::Document document_;
    QAction* printA4_;
    QAction* printTicket_;
    QAction* saveTicket_;
    QAction* saveA4_;
};

}  // namespace vantrel
