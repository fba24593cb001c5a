#pragma once
// The group "Business": the company's identity printed on documents (saved together), the stamp
// duty on cash payments (its own Save), the currency symbol and the business type (written when
// chosen).

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLineEdit;
class QPushButton;

namespace vantrel {

class AppScope;
class FieldCheck;
class StoredFormValues;

// The stored stamp rate for the field: basis points ÷ 100 in its shortest form, "0" for an
// absent or unreadable value ("150" → "1.5", "100" → "1", "25" → "0.25").
QString stampText(const std::optional<QString>& storedBp);
// The typed stamp rate in basis points, × 100 rounded half away from zero ("1,5" → 150,
// "0.125" → 13, blank → 0); none for a text that no rate field takes (parseRate: no number, below
// 0, above 100 %), which is never written.
std::optional<qint64> stampBpFromText(const QString& typed);

// Name, phone, address, NIF, NIS and RC. The fields start from the settings at creation and keep
// what the user types; when the stored values change under the form (another PC) the fields the
// user has not typed in show them, and after a restore every field does. Save (or Enter in any of
// the fields) writes all six keys, trimmed, in one transaction, and only while the store still
// holds what the form read (else the stored values are shown and nothing written).
class CompanyForm : public QWidget {
    Q_OBJECT
public:
    static const std::array<const char*, 6> kKeys;
    explicit CompanyForm(AppScope* scope, QWidget* parent = nullptr);
    QLineEdit* field(const QString& key) const;
    QPushButton* saveButton() const { return save_; }

private:
    void save();
    AppScope* scope_;
    std::array<QLineEdit*, 6> fields_{};
    QPushButton* save_;
    StoredFormValues* stored_;
};

// "stamp_rate_bp" as a percentage, written on Save; follows the store as the company form does.
class StampField : public QWidget {
    Q_OBJECT
public:
    explicit StampField(AppScope* scope, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    QPushButton* saveButton() const { return save_; }

private:
    void save();
    AppScope* scope_;
    QLineEdit* field_;
    QPushButton* save_;
    FieldCheck* check_;
    StoredFormValues* stored_;
};

// "Currency" and the six symbols; the choice is written at once.
class CurrencyRow : public QWidget {
    Q_OBJECT
public:
    explicit CurrencyRow(AppScope* scope, QWidget* parent = nullptr);
};

// The sixteen business profiles; choosing one writes "profile" and nothing else.
class ProfileChoice : public QWidget {
    Q_OBJECT
public:
    explicit ProfileChoice(AppScope* scope, QWidget* parent = nullptr);
};

}  // namespace vantrel
