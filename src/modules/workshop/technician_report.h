#pragma once
// Repairs delivered this month per technician, with what their invoices came to.

#include <QDateTime>
#include <QDialog>

#include <utility>

class QStackedWidget;
class QVBoxLayout;

namespace vantrel {

class AppScope;

// The local month holding `now`: [the 1st at 00:00, the next month's 1st at 00:00).
std::pair<QDateTime, QDateTime> monthAround(const QDateTime& now);

class TechnicianReport : public QDialog {
    Q_OBJECT
public:
    TechnicianReport(AppScope* scope, QWidget* parent);

    bool loaded() const { return loaded_; }
    // One (name, count, total) per line as shown.
    struct Line {
        QString name;
        int64_t count;
        int64_t total;
    };
    const std::vector<Line>& lines() const { return lines_; }

private:
    QStackedWidget* body_;
    QVBoxLayout* rows_;
    std::vector<Line> lines_;
    bool loaded_ = false;
};

void showTechnicianReport(QWidget* context, AppScope* scope);

}  // namespace vantrel
