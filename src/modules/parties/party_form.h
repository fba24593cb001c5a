#pragma once
// The customer or supplier form: new (no party) or editing one (with its Delete action). It opens
// through the form host (a dialog from a 700-wide window, else a page), validates, saves through
// the shop service and closes; a save or delete the store refuses keeps it open and says why. A
// save over a row replaced meanwhile (a restore, another PC) is refused and shows the stored row.
// A user whose role may not manage customers and suppliers (the search shows customers to every
// seller) sees the party read-only, told so, without Save or Delete.

#include <QFuture>
#include <QWidget>

#include <optional>

#include "core/db/tables/parties.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vantrel {

class AppScope;
class MoneyField;

inline constexpr int kPartyNameMaxLength = 120;

class PartyForm : public QWidget {
    Q_OBJECT
public:
    PartyForm(AppScope* scope, QString kind, std::optional<db::Party> party, QWidget* parent = nullptr);

    bool isCustomer() const { return kind_ == db::partyKinds::customer; }
    QLineEdit* nameField() const { return name_; }
    QLabel* nameError() const { return nameError_; }
    QLineEdit* phoneField() const { return phone_; }
    QLineEdit* addressField() const { return address_; }
    MoneyField* openingField() const { return opening_; }
    MoneyField* limitField() const { return limit_; }
    QComboBox* levelBox() const { return level_; }
    QLineEdit* nifField() const { return nif_; }
    QLineEdit* nisField() const { return nis_; }
    QLineEdit* rcField() const { return rc_; }
    QPushButton* saveButton() const { return save_; }
    QToolButton* deleteButton() const { return delete_; }  // nullptr for a new party
    QLabel* nifLabel() const { return nifLabel_; }

    // The write the form would send now (after a successful validation).
    db::PartiesCompanion companion() const;
    bool validate();

    // Whether the signed-in user's role manages customers and suppliers; followed while open.
    bool mayChange() const;

    void save();
    void remove();
    // Shows `party` as stored now; Save writes over it from then on.
    void showStored(const db::Party& party);

    // Wide enough for two fields side by side and tall enough for every field, within the
    // form host's dialog.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

signals:
    void saved(const QString& partyId);

private:
    void showOpening(int64_t amount);
    void followRights();
    // After a Save refused because the row changed meanwhile: shows the stored row and says so.
    void reloadStored();

    AppScope* scope_;
    QString kind_;
    std::optional<db::Party> party_;
    QString openingShown_;  // the opening balance's text as the form showed it
    QLineEdit* name_;
    QLabel* nameError_;
    QLineEdit* phone_;
    QLineEdit* address_;
    MoneyField* opening_;
    MoneyField* limit_;
    QComboBox* level_;
    QLineEdit* nif_;
    QLineEdit* nis_;
    QLineEdit* rc_;
    QLabel* nifLabel_;
    QLabel* viewOnly_;
    QPushButton* save_;
    QToolButton* delete_ = nullptr;
    QWidget* body_;
    bool busy_ = false;
    bool sized_ = false;
};

// Opens the form over `context`: the title is the party's name (editing) or "New customer" /
// "New supplier". The future finishes when the form closes: 1 after a save, 2 after a delete, 0
// when left without saving.
QFuture<int> showPartyForm(QWidget* context, AppScope* scope, const QString& kind,
                           const std::optional<db::Party>& party = std::nullopt);

}  // namespace vantrel
