#pragma once
// The store's users, active or not, with "New user"; a row opens the user dialog.

#include <QWidget>

#include <vector>

#include "core/db/tables/users.h"

class QVBoxLayout;

namespace vantrel {

class AppScope;

class UsersSection : public QWidget {
    Q_OBJECT
public:
    explicit UsersSection(AppScope* scope, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showUsers(const std::vector<db::User>& users);
    void open(std::optional<db::User> user);

    AppScope* scope_;
    QVBoxLayout* rows_;
    std::vector<db::User> shown_;
};

}  // namespace vantrel
