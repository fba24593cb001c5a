#pragma once
// The security part of "Users & security": the inactivity lock and a new owner recovery code
// (users who manage users), and "Change my PIN" (everyone).

#include <QWidget>

class QPushButton;

namespace vantrel {

class AppScope;

class SecuritySection : public QWidget {
    Q_OBJECT
public:
    explicit SecuritySection(AppScope* scope, QWidget* parent = nullptr);
};

class ChangeMyPinButton : public QWidget {
    Q_OBJECT
public:
    explicit ChangeMyPinButton(AppScope* scope, QWidget* parent = nullptr);
};

}  // namespace vantrel
