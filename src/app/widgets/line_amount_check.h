#pragma once
// A line's quantity and unit price fields checked together: each alone keeps its own bound, yet two
// fields within theirs (100 000 units at 100 000 000 DA) can make a line no payment settles. Such a
// line is said under the field whose key took it past what one payment settles
// (kMaxBusinessAmount, core/money/line_bounds.h), "This line would come to … DA: a line comes to at
// most 1 000 000 000 DA, what one payment settles.", and the form's check (validateForm) refuses
// it there until a key brings the line back within. What was typed stays as typed.
//
//   new LineAmountCheck(qty, price, [qty, price] { … what the fields make, or none … });

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

#include "app/widgets/money_field.h"

namespace vantrel {

class LineAmountCheck : public QObject {
    Q_OBJECT
public:
    // `amount`: what the line comes to as its fields read now, none while either reads as none.
    // Sets both fields' validators, each after the field's own check (`qtyCheck`, `priceCheck`).
    // Owned by the quantity field.
    LineAmountCheck(MoneyField* qty, MoneyField* price, std::function<std::optional<int64_t>()> amount,
                    MoneyField::Validator qtyCheck = {}, MoneyField::Validator priceCheck = {});

    // The words the line's check says under `field`, none when the line is within the bound or
    // they stand under the other field.
    std::optional<QString> said(const MoneyField* field) const;

private:
    void typed(MoneyField* field);

    MoneyField* qty_;
    MoneyField* price_;
    std::function<std::optional<int64_t>()> amount_;
    // The field the words stand under: the one whose key took the line past, the price at first.
    MoneyField* under_;
    bool shown_ = false;
};

}  // namespace vantrel
