#pragma once
// A discount amount with percentage chips (5, 10, 15, 20 %) under it. A chip writes
// round(percentage × base() / 100) into the field; the amount is checked when the dialog saves:
// one above base() is refused under the field, "The discount is larger than the amount.".

#include <QWidget>

#include <cstdint>
#include <functional>

class QPushButton;

namespace vantrel {

class MoneyField;

class DiscountField : public QWidget {
    Q_OBJECT
public:
    // `base` is asked at each tap (the amount the percentages apply to).
    DiscountField(std::function<int64_t()> base, bool autofocus, QWidget* parent = nullptr);

    MoneyField* field() const { return field_; }
    QString text() const;
    void setText(const QString& text);
    // The chip of `percent`, or nullptr.
    QPushButton* chip(int percent) const;

private:
    MoneyField* field_;
    QList<QPushButton*> chips_;
};

}  // namespace vantrel
