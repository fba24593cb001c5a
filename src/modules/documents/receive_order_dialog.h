#pragma once
// The reception of a purchase order: one field per order line, prefilled with what the line still
// awaits, beside "received X of Y". The lines are a list model with its delegate (the field being
// typed in is the only editor), so a long order opens at once. Confirming writes one purchase of
// the lines received with 1 or more; when no line has 1 or more nothing is written and nothing is
// said. The dialog stays open while the purchase is written: a refusal (a line or a purchase past
// what one payment settles) is said over it, on what was typed.

#include <QDialog>
#include <QFuture>
#include <QHash>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/services/document_service.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace vantrel {

class AppScope;
class ReceptionLinesModel;

// Order line id → quantity received now, in thousandths.
using ReceivedByLine = QHash<QString, int64_t>;

class ReceiveOrderDialog : public QDialog {
    Q_OBJECT
public:
    ReceiveOrderDialog(const db::Document& order, std::vector<db::DocumentLine> lines, const QtyByProduct& received,
                       QWidget* parent = nullptr);

    // Writes what was received; the dialog closes once its future finishes, and stays open on what
    // was typed, saying why, when it fails.
    using Receive = std::function<QFuture<db::Document>(const ReceivedByLine&)>;
    void setReceive(Receive receive) { receive_ = std::move(receive); }

    // What the fields say once confirmed (and, with setReceive, written); none when the dialog was
    // closed any other way.
    QFuture<std::optional<ReceivedByLine>> answer() const { return promise_->future(); }

    // --- what a test reads and drives ---
    QLabel* titleLabel() const { return title_; }
    int lineCount() const;
    // The line's field as shown, and "received X of Y" under its label.
    QString fieldText(int line) const;
    QString receivedText(int line) const;
    // Brings the line into view and opens its field for typing, as a click on it does.
    QLineEdit* openField(int line);
    QListView* linesView() const { return view_; }
    QPushButton* receiveButton() const { return ok_; }

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    ReceivedByLine typed() const;
    void retranslate();
    void finishWith(std::optional<ReceivedByLine> received, int result);

    Receive receive_;
    bool busy_ = false;
    QString number_;
    std::shared_ptr<QPromise<std::optional<ReceivedByLine>>> promise_;
    QLabel* title_ = nullptr;
    ReceptionLinesModel* model_ = nullptr;
    QListView* view_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Reads the order's lines and what was received so far, opens the reception over `view` and, when
// confirmed with something received, records it as a purchase, then closes `view` with the notice
// "Document saved". A failure shows its notice on `view`, which stays open. Finishes when all of
// this is done; stops silently once `view` is gone.
QFuture<void> receiveOrderDialog(QWidget* view, AppScope* scope, const db::Document& order);

}  // namespace vantrel
