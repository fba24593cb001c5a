#pragma once
// One line above the floor while a happy hour runs: "Happy hour: −20% until 19:00". It follows the
// settings; the floor's minute tick calls refresh() so that it also goes when the hour ends.

#include <QWidget>

class QLabel;

namespace vantrel {

class AppScope;

class HappyHourBanner : public QWidget {
    Q_OBJECT
public:
    explicit HappyHourBanner(AppScope* scope, QWidget* parent = nullptr);

    // Shows or hides the line for the setting and the clock as they are now.
    void refresh();
    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    AppScope* scope_;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};

// "Happy hour: −" + pct + "% until " + end, in the view's language.
QString happyHourBannerText(int pct, const QString& until);

}  // namespace vantrel
