#pragma once
// Where the frame records the user events it causes itself (an automatic lock, a sign-out from
// the shell). The program's own writes them through the user service.

#include <QFuture>
#include <QString>

namespace vantrel {

namespace db {
class AppDatabase;
}

class UserEventLog {
public:
    virtual ~UserEventLog() = default;
    // One audit row: entity "user", entity id and user id both `userId`. Not awaited by the frame.
    virtual QFuture<void> log(const QString& action, const QString& userId) = 0;
};

// Writes the rows through UserService::log with the store's device id.
class AuditLogUserEvents : public UserEventLog {
public:
    AuditLogUserEvents(db::AppDatabase& db, std::function<QString()> deviceId);
    QFuture<void> log(const QString& action, const QString& userId) override;

private:
    db::AppDatabase& db_;
    std::function<QString()> deviceId_;
};

}  // namespace vantrel
