#pragma once
// The month calendar of every date picker: day and month names in the interface's language with
// the digits 0–9 the rest of the program writes (Algerian Arabic for Arabic, never the
// Arabic-Indic digits of plain Arabic), whatever locale the widget it stands in was given, and
// each column as wide as its longest day name ("الخميس" whole, never cut to an ellipsis); the same
// look in every picker, without week numbers.

#include <QCalendarWidget>

namespace vantrel {

class DateCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit DateCalendar(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followLanguage();
};

}  // namespace vantrel
