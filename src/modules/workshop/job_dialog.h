#pragma once
// The working sheet of one repair job: its customer and problem, the status (changed at once),
// diagnosis, estimate and technician (saved by Save), the parts used, the deposit slip, the
// WhatsApp message once ready, and the invoice that delivers it.

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

#include "core/db/tables/job_parts.h"
#include "core/db/tables/jobs.h"
#include "core/db/tables/parties.h"
#include "core/services/listed_products.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class MoneyField;
class MoneyText;

class JobDialog : public QDialog {
    Q_OBJECT
public:
    JobDialog(AppScope* scope, QString jobId, QWidget* parent);

    // The job as the live lists have it now, or none.
    std::optional<db::Job> job() const;
    bool isOpen() const;

    QComboBox* statusBox() const { return status_; }
    QPlainTextEdit* diagnosisField() const { return diagnosis_; }
    MoneyField* estimateField() const { return estimate_; }
    QLineEdit* technicianField() const { return technician_; }
    QComboBox* partPicker() const { return addPart_; }
    const std::vector<db::JobPart>& parts() const { return parts_; }
    // The amount shown for each part, in order.
    std::vector<int64_t> partAmounts() const;
    QPushButton* slipButton() const { return slip_; }
    QPushButton* whatsappButton() const { return whatsapp_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* invoiceButton() const { return invoice_; }
    QPushButton* closeButton() const { return close_; }
    bool partsLoaded() const { return partsLoaded_; }

    void removePart(const QString& partId);
    void tellCustomer();
    void saveEdits();
    void invoiceAndDeliver();

    // Where the message link leads; the build's own address unless a test sets another.
    void setMessageBase(const QString& base) { messageBase_ = base; refresh(); }

private:
    void refresh();
    void fillOnce(const db::Job& job);
    void loadParts();
    void showParts();
    void addProduct(int index);
    std::optional<db::Party> customer() const;
    int64_t estimateNow() const;
    db::JobsCompanion edits() const;
    // The fields the dialog writes back were changed meanwhile (a restore, another PC): shows the
    // stored ones and says so.
    void showStoredAfterRefusal();

    AppScope* scope_;
    QString jobId_;
    QString messageBase_;
    bool filled_ = false;
    db::JobsCompanion read_;  // the diagnosis, estimate and technician as the fields were filled
    bool partsLoaded_ = false;
    bool invoicing_ = false;
    QWidget* form_;
    QLabel* device_;
    QLabel* number_;
    QLabel* customerIcon_;
    QLabel* customerName_;
    QLabel* customerPhone_;
    QLabel* problem_;
    QLabel* problemMeta_;
    QWidget* depositRow_;
    MoneyText* deposit_;
    QComboBox* status_;
    QPlainTextEdit* diagnosis_;
    MoneyField* estimate_;
    QLineEdit* technician_;
    QVBoxLayout* partsLayout_;
    QWidget* partsBox_;
    QComboBox* addPart_;
    ListedProducts products_;  // the rows the part picker lists, in its order
    std::vector<db::JobPart> parts_;
    QPushButton* slip_;
    QPushButton* whatsapp_;
    QPushButton* save_;
    QPushButton* invoice_;
    QPushButton* close_;
};

// Opens the sheet of `jobId` over `context`.
void showJobDialog(QWidget* context, AppScope* scope, const QString& jobId);

}  // namespace vantrel
