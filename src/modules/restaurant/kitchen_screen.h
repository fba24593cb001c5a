#pragma once
// The kitchen display: a ticket per open order with lines sent and not yet served, in columns of
// about 320 px. A tap moves a line sent → ready → served; the ticket's button makes all its sent
// lines ready, or serves them all. Ages and the late colour move on once a minute without a read.

#include <QFrame>
#include <QWidget>

#include <vector>

#include "modules/restaurant/kitchen_board.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class EmptyState;
class Pill;

// One ticket: title and age, the lines, and "All ready" or "Served".
class KitchenTicketView : public QFrame {
    Q_OBJECT
public:
    KitchenTicketView(const KitchenTicketData& data, const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }

    const KitchenTicketData& data() const { return data_; }
    // The age and the late colour at `now`.
    void setNow(const QDateTime& now);
    bool late() const { return late_; }
    QColor accent() const;

    Pill* agePill() const { return age_; }
    QPushButton* actionButton() const { return action_; }
    // One tappable row per line, in order.
    const std::vector<QWidget*>& lineRows() const { return rows_; }

signals:
    void lineTapped(const db::OrderItem& item);
    void actionPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KitchenTicketData data_;
    QString title_;
    Pill* age_ = nullptr;
    QPushButton* action_ = nullptr;
    std::vector<QWidget*> rows_;
    bool late_ = false;
    bool hasAge_ = false;
};

class KitchenScreen : public QWidget {
    Q_OBJECT
public:
    explicit KitchenScreen(AppScope* scope, QWidget* parent = nullptr);

    void tick();
    int columns() const { return columns_; }
    double ticketWidth() const { return ticketWidth_; }
    const std::vector<KitchenTicketView*>& tickets() const { return tickets_; }
    EmptyState* emptyState() const { return empty_; }

    // Moves the line one step on (sent → ready, ready → served).
    void advance(const db::OrderItem& item);
    // "All ready" or "Served" for a whole ticket: one write after the other.
    void finishTicket(const KitchenTicketData& ticket, KitchenTicketView* view = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void place();
    void changeEvent(QEvent* event) override;

    AppScope* scope_;
    QLabel* title_ = nullptr;
    EmptyState* empty_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* board_ = nullptr;
    std::vector<KitchenTicketView*> tickets_;
    int columns_ = 1;
    double ticketWidth_ = 0;
};

}  // namespace vantrel
