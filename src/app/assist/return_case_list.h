#pragma once
// The cases of returns as one scrolling list (ReturnCaseModel rows painted by ReturnCaseDelegate),
// and the panel that holds it with a search over them: the owner links a credit note to one of its
// sales, marks a case handled, or opens every sale a credit note could belong to, from the row.
//
// The panel takes the cases as the store lists them (setCases) and shows them at once, each row
// keeping the room of its goods, which it reads off the screen's thread (the rows in view first)
// and shows as they come; a list that follows the store (the notices' cases) gives each new list
// the same way.
//
//   auto* panel = new ReturnCasePanel(scope, this);
//   panel->setCases(report.returnCases);
//
// What the owner settles from a row (a link, "Handled") stays on its row, in its place, until the
// list closes; the count beside the search counts what is left.

#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QSet>
#include <QWidget>

#include <optional>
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
// while the screen answers, and the rows are placed again wherever one turned out taller or shorter
// than its shape or changed (its goods came).
//
// Whatever is laid out or placed again, or comes in or goes, what the user sees stays where it is:
// the row under the pointer (its part under the pointer: its title, or its sentence and buttons),
// else the row at the top, or the end once the user went there. A row keeps its place when its
// goods come or when the owner acts on it (ReturnCaseDelegate). A press acts only on a button of a
// row shown still where it is for a moment (kStillBeforePress): a row that just came under the
// pointer (another PC's change, the owner's own scroll) takes no press, so nothing is done to a row
// the owner did not see there. The press acts on the button pressed, of the row pressed, whatever
// moves under the pointer before the release.
class ReturnCaseList : public QListView {
    Q_OBJECT
public:
    explicit ReturnCaseList(QWidget* parent = nullptr);

    // Whether every row is laid out at its own height and placed by it.
    bool isMeasured() const;
    // Whether the last row is in view, the list scrolled down to it.
    bool showsTheEnd() const;
    void doItemsLayout() override;
    // The first and last rows in view ({-1, -1} when none).
    std::pair<int, int> rowsInView() const;
    // As the view's, but for the row a press makes current: the rows do not move under the press.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    ReturnCaseModel* caseModel() const { return model_; }
    ReturnCaseDelegate* caseDelegate() const { return delegate_; }

    // Where each button of `row` is drawn, in viewport coordinates, with its text (for tests and
    // for accessibility): empty when the row is not laid out.
    struct ShownButton {
        QString text;
        QRect rect;
    };
    std::vector<ShownButton> buttonsOf(int row) const;
    // Whether a press at `at` (viewport coordinates) would act now: a button there, of a row painted
    // where it is, as it is, for a moment.
    bool actsOnPressAt(QPoint at) const;
    // How long a row stands still where it is drawn before a press on it acts.
    static constexpr int kStillBeforePress = 300;

signals:
    void buttonClicked(int row, int button);
    // Enter on a row: every choice it offers.
    void rowActivated(int row);
    // Other rows came into view (a scroll, a layout, a size).
    void viewMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the user sees, kept through every layout: a row (by its case) and where it stands in the
    // viewport, its top or its bottom.
    struct Anchor {
        QString key;
        int y = 0;
        bool bottom = false;
        int row = -1;  // where the row was: where it is looked for first
    };
    std::pair<int, int> buttonUnder(QPoint at) const;
    void hover(int row, int button);
    // Lays out the rows in view; true when one is not as high as it is placed.
    bool measureShownRows();
    // The height `row` was placed at: the room it stands in until the next row.
    int placedHeight(int row) const;
    // The rows in view laid out and placed by their heights, what the user sees kept.
    void settleShownRows();
    void placeRowsAgain();
    void measureSome();
    // The rows around the anchor, as far as the viewport reaches from it, laid out before they are
    // placed, so that they are placed by their own heights.
    void measureAroundAnchor();
    // The rows placed by the view at their heights, then scrolled so that the anchor (or the end)
    // is where it was.
    void layOutKeepingAnchor(bool atEnd);
    // What the user sees now: the row under the pointer, else the row at the top.
    void noteAnchor();
    // Rows of some cases changed height: placed again, those in view at once.
    void rowsChanged(const QStringList& keys, const QList<int>& rows);
    int anchorRow() const;
    // What the user saw at this paint: each row in view, where and how it stands, since when.
    void noteShown();
    // A row's buttons where they are drawn within it, as one number: another number, another row to
    // press on.
    size_t lookOf(int row) const;
    bool shownStill(int row) const;

    QTimer* measuring_ = nullptr;
    int nextToMeasure_ = 0;
    bool placesStale_ = false;  // a row is not placed at its height
    bool placing_ = false;
    bool laying_ = false;  // inside the view's own layout: the scroll it makes on the way is no user's
    bool painting_ = false;
    QElapsedTimer sincePlaced_;
    int measuredWidth_ = -1;
    Anchor anchor_;
    std::optional<QPoint> pointer_;  // in the viewport, while over it

    ReturnCaseModel* model_;
    ReturnCaseDelegate* delegate_;
    // The button pressed: its case, what it does (and which sale), and where the press was.
    struct Pressed {
        QString key;
        int kind = -1;
        QString saleId;
        QPoint at;
        int row = -1;  // where the case was: looked for there first (keying 50 000 cases takes long)
    };
    std::optional<Pressed> pressed_;
    std::pair<int, int> hovered_{-1, -1};
    // A row made current by a press (or as the keys' start): the view scrolls nothing for it.
    bool keepingPlace_ = false;
    // The rows painted last, by case: where they stood, how (lookOf), since when (on stillClock_).
    struct Shown {
        QRect rect;
        size_t look = 0;
        qint64 since = 0;
    };
    QHash<QString, Shown> shown_;
    QElapsedTimer stillClock_;
};

class ReturnCasePanel : public QWidget {
    Q_OBJECT
public:
    explicit ReturnCasePanel(AppScope* scope, QWidget* parent = nullptr);

    // The cases to show now, at once; their goods come as they are read.
    void setCases(ReturnCases cases);
    // Whether the rows offer "Handled" (marks the case handled on this PC, as the notices do).
    void setHandleable(bool handleable);

    ReturnCaseList* list() const { return list_; }
    ReturnCaseModel* model() const;
    QLineEdit* searchField() const { return search_; }
    // Whether cases were given (they show at once).
    bool isLoaded() const { return loaded_; }

signals:
    // A credit note now counts against `saleId` (its row went).
    void linked(const QString& creditNoteId, const QString& saleId);

private:
    void fill(ReturnCases cases);
    // Reads the goods not known yet: the rows in view first, then the list's in its order, a batch at
    // a time, each added as it comes.
    void readGoods();
    void read(const QStringList& ids, bool batch);
    void showState();
    void act(int row, int button);
    // `row`: where the case was when the owner chose (its row is looked for there first).
    void link(const ReturnCase& c, int sale, int row);
    void markHandled(const ReturnCase& c, int row);
    void chooseSale(const ReturnCase& c, int row);

    AppScope* scope_;
    QLineEdit* search_;
    QLabel* count_;
    QLabel* state_;
    ReturnCaseList* list_;
    bool loaded_ = false;
    int readFrom_ = 0;    // the next case whose goods may be missing
    bool batchOnItsWay_ = false;
    bool goodsFailed_ = false;  // a read failed (said once): no other is tried for this list
    QSet<QString> asked_;       // credit notes whose goods are on their way
};

}  // namespace vantrel
