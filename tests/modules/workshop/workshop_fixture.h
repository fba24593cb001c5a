#pragma once
// The workshop screens on a real shared state over a temporary store (the money screens' fixture),
// with jobs written straight into the store at chosen ages.

#include <QPushButton>

#include "core/db/session.h"
#include "modules/money/money_fixture.h"

namespace vantrel::test {

class WorkshopTest : public MoneyScreensTest {
protected:
    QString addCustomer(const QString& name, std::optional<QString> phone = std::nullopt) {
        db::PartiesCompanion rest;
        rest.phone = phone;
        return await(db->table<db::PartiesTable>().insertReturning(
                         db::PartiesCompanion::insert(QStringLiteral("customer"), name, rest)))
            .id;
    }

    // A job `ageDays` old (created and last changed then), in `status`.
    db::Job addJob(const QString& partyId, const QString& number, const QString& status, qint64 ageDays = 0,
                   const QString& device = QStringLiteral("Phone X")) {
        const QDateTime at = platform.clock.addSecs(-ageDays * 86400);
        db::JobsCompanion rest;
        rest.status = status;
        rest.createdAt = at;
        rest.updatedAt = at;
        return await(db->table<db::JobsTable>().insertReturning(
            db::JobsCompanion::insert(number, partyId, device, QStringLiteral("Broken screen"), rest)));
    }

    void execute(const QString& sql, std::vector<db::SqlValue> binds = {}) {
        await(db->run([sql, binds](db::Session& s) {
            s.execute(sql, binds);
            s.announce({QStringLiteral("jobs"), QStringLiteral("job_parts")});
        }));
    }

    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

}  // namespace vantrel::test
