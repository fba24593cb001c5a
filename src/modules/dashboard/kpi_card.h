#pragma once
// One figure of the dashboard: a rounded square tinted with the figure's colour holding its icon,
// and beside it the label above the value (a large bold number or amount).

#include <QFrame>

class QLabel;

namespace vantrel {

class MoneyText;

class KpiCard : public QFrame {
    Q_OBJECT
public:
    // A card showing money when `money`, else a whole number.
    KpiCard(const QString& icon, bool money, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setColor(const QColor& color);
    void setValue(int64_t value);

    QString label() const;
    // The value as shown.
    QString valueText() const;
    int64_t value() const { return value_; }
    QColor color() const { return color_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();

    QString icon_;
    QColor color_;
    int64_t value_ = 0;
    QLabel* iconBox_;
    QLabel* label_;
    QLabel* number_ = nullptr;
    MoneyText* money_ = nullptr;
};

}  // namespace vantrel
