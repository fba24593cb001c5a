#pragma once
// Receiving a device for repair: the customer (picked, or created on the spot), the device and its
// serial with a warning when an earlier repair of it is still under warranty, the problem, the
// estimate, the deposit taken in cash, the promised day and the technician. Saving numbers the job,
// then offers its deposit slip for four seconds.

#include <QDateTime>
#include <QDialog>
#include <QFuture>
#include <QPointer>

#include <optional>
#include <vector>

#include "core/db/tables/jobs.h"
#include "core/db/tables/parties.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QToolButton;

namespace vantrel {

class AppScope;
class MoneyField;
struct NewJob;

class NewJobDialog : public QDialog {
    Q_OBJECT
public:
    NewJobDialog(AppScope* scope, QWidget* screen, QWidget* parent);

    QComboBox* customerBox() const { return customer_; }
    QToolButton* newCustomerButton() const { return newCustomer_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* phoneField() const { return phone_; }
    QLineEdit* deviceField() const { return device_; }
    QLabel* deviceError() const { return deviceError_; }
    QLineEdit* serialField() const { return serial_; }
    QLabel* warrantyLine() const { return warranty_; }
    QPlainTextEdit* problemField() const { return problem_; }
    MoneyField* estimateField() const { return estimate_; }
    MoneyField* depositField() const { return deposit_; }
    QPushButton* promisedButton() const { return promised_; }
    QLineEdit* technicianField() const { return technician_; }
    QPushButton* saveButton() const { return save_; }

    // The chosen customer's id, or none.
    std::optional<QString> chosenCustomer() const;
    void setPromised(const std::optional<QDateTime>& day);
    std::optional<QDateTime> promised() const { return promisedAt_; }
    // The earliest and latest days the picker offers, and the day it opens on.
    QDate earliestDay() const;
    QDate latestDay() const;
    QDate pickerStart() const;

    void save();

private:
    void showCustomers(const std::vector<db::Party>& parties);
    void useNewCustomer();
    void checkWarranty(const QString& serial);
    void pickDay();
    bool validateFields();
    // The job as the fields read, for the customer chosen or made.
    NewJob typedJob() const;
    void createJob(const QString& partyId, NewJob job);
    void fail(std::exception_ptr error);

    AppScope* scope_;
    // Where the notice of the saved job shows once the dialog is closed, while that screen lives.
    QPointer<QWidget> screen_;
    std::vector<QString> customerIds_;  // the id of each row of the customer box
    QStringListModel* customers_;
    QComboBox* customer_;
    QToolButton* newCustomer_;
    QWidget* newCustomerBox_;
    QLineEdit* name_;
    QLabel* nameError_;
    QLineEdit* phone_;
    QLineEdit* device_;
    QLabel* deviceError_;
    QLineEdit* serial_;
    QLabel* warranty_;
    QPlainTextEdit* problem_;
    QLabel* problemError_;
    MoneyField* estimate_;
    MoneyField* deposit_;
    QPushButton* promised_;
    QLineEdit* technician_;
    QPushButton* save_;
    bool newMode_ = false;
    std::optional<QDateTime> promisedAt_;
    std::optional<db::Job> warrantyJob_;
    std::optional<QString> createdCustomer_;  // a retry after a failed job keeps this customer
};

// Opens the dialog over `screen`; completes when it closes.
QFuture<void> showNewJobDialog(QWidget* screen, AppScope* scope);

}  // namespace vantrel
