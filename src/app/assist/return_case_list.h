#pragma once
// The cases of returns as one scrolling list (ReturnCaseModel rows painted by ReturnCaseDelegate),
// and the panel that holds it with a search over them: the owner links a credit note to one of its
// sales, marks a case handled, or opens every sale a credit note could belong to, from the row.
//
// The panel takes the cases as the store lists them (setCases), reads the goods of their credit
// notes off the screen's thread in one read, and shows them once they are there; a list that
// follows the store (the notices' cases) gives each new list the same way, and the rows the owner
// settled meanwhile stay gone.
//
//   auto* panel = new ReturnCasePanel(scope, this);
//   panel->setCases(report.returnCases);

#include <QElapsedTimer>
#include <QListView>
#include <QWidget>

#include <vector>

#include "core/services/return_cases.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace vantrel {

class AppScope;
class ReturnCaseDelegate;
class ReturnCaseModel;

// Thousands of rows are placed at once by the heights of their shapes (ReturnCaseDelegate), the
// rows in view laid out whole before they show; the others are then laid out a slice at a time
// while the screen answers, and the rows are placed again, the row at the top kept where it is,
// wherever one turned out taller or shorter than its shape.
class ReturnCaseList : public QListView {
    Q_OBJECT
public:
    explicit ReturnCaseList(QWidget* parent = nullptr);

    // Whether every row is laid out at its own height and placed by it.
    bool isMeasured() const;
    // Whether the last row is in view, the list scrolled down to it.
    bool showsTheEnd() const;
    void doItemsLayout() override;

    ReturnCaseModel* caseModel() const { return model_; }
    ReturnCaseDelegate* caseDelegate() const { return delegate_; }

    // Where each button of `row` is drawn, in viewport coordinates, with its text (for tests and
    // for accessibility): empty when the row is not laid out.
    struct ShownButton {
        QString text;
        QRect rect;
    };
    std::vector<ShownButton> buttonsOf(int row) const;

signals:
    void buttonClicked(int row, int button);
    // Enter on a row: every choice it offers.
    void rowActivated(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::pair<int, int> buttonUnder(QPoint at) const;
    void hover(int row, int button);
    // Lays out the rows in view; true when one is not as high as it is placed.
    bool measureShownRows();
    // The rows in view laid out and placed by their heights, the row at the top (or the end) kept.
    void settleShownRows();
    void placeRowsAgain();
    void measureSome();

    QTimer* measuring_ = nullptr;
    int nextToMeasure_ = 0;
    bool placesStale_ = false;  // a row laid out is not as high as it is placed
    bool placing_ = false;
    bool painting_ = false;
    QElapsedTimer sincePlaced_;
    int measuredWidth_ = -1;

    ReturnCaseModel* model_;
    ReturnCaseDelegate* delegate_;
    std::pair<int, int> pressed_{-1, -1};
    std::pair<int, int> hovered_{-1, -1};
};

class ReturnCasePanel : public QWidget {
    Q_OBJECT
public:
    explicit ReturnCasePanel(AppScope* scope, QWidget* parent = nullptr);

    // The cases to show now; their rows appear once their goods are read.
    void setCases(std::vector<ReturnCase> cases);
    // Whether the rows offer "Handled" (marks the case handled on this PC, as the notices do).
    void setHandleable(bool handleable);

    ReturnCaseList* list() const { return list_; }
    ReturnCaseModel* model() const;
    QLineEdit* searchField() const { return search_; }
    // Whether the cases given last are shown (their goods read).
    bool isLoaded() const { return loaded_; }

signals:
    // A credit note now counts against `saleId` (its row went).
    void linked(const QString& creditNoteId, const QString& saleId);

private:
    void fill(std::vector<ReturnCase> cases);
    void showState();
    void act(int row, int button);
    void link(const ReturnCase& c, int sale);
    void markHandled(const ReturnCase& c);
    void chooseSale(const ReturnCase& c);

    AppScope* scope_;
    QLineEdit* search_;
    QLabel* count_;
    QLabel* state_;
    ReturnCaseList* list_;
    bool loaded_ = false;
    int generation_ = 0;  // of the cases given; a read for an older list is left unshown
};

}  // namespace vantrel
