#pragma once
// The sign-in screen: the store's active users as cards; a card opens the PIN dialog of that
// user. Also the language switch and "Forgot the PIN?".

#include <QWidget>

class QGridLayout;
class QLabel;

namespace vantrel {

class AppScope;
class ElidedLabel;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(AppScope* scope, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildCards();
    void openPin(const QString& userId);

    AppScope* scope_;
    ElidedLabel* company_;
    QWidget* cardsBox_;
    QGridLayout* cards_;
};

}  // namespace vantrel
