#pragma once
// Texts of the values refused where rows come in from outside (a backup, a product file): each
// names the place of the value and what is wrong with it. Table and column names are the
// store's own, kept left to right inside Arabic; French guillemets hold them with no-break spaces.

#include "l10n/l10n.h"

namespace vantrel::texts {

// "table “documents”, row 2, column “total”"
inline QString storedPlace(const L& l, const QString& table, int64_t row, const QString& column) {
    const QString t = isolate(table), r = isolate(QString::number(row)), c = isolate(column);
    return l.pick(QStringLiteral("الجدول «%1»، السطر %2، العمود «%3»").arg(t, r, c),
                  QStringLiteral("table “%1”, row %2, column “%3”").arg(t, r, c),
                  QStringLiteral("table « %1 », ligne %2, colonne « %3 »").arg(t, r, c));
}

// What a refused number is. `limit`: the bound, written as the program writes amounts or
// quantities (already isolated).
enum class RefusedNumber { Amount, Quantity, Counter, NotWhole };
inline QString refusedNumber(const L& l, RefusedNumber what, const QString& limit) {
    switch (what) {
    case RefusedNumber::Amount:
        return l.pick(QStringLiteral("مبلغ يتجاوز %1").arg(limit), QStringLiteral("an amount beyond %1").arg(limit),
                      QStringLiteral("un montant au-delà de %1").arg(limit));
    case RefusedNumber::Quantity:
        return l.pick(QStringLiteral("كمية تتجاوز %1").arg(limit), QStringLiteral("a quantity beyond %1").arg(limit),
                      QStringLiteral("une quantité au-delà de %1").arg(limit));
    case RefusedNumber::NotWhole:
        return l.pick(QStringLiteral("قيمة ليست عددًا صحيحًا"), QStringLiteral("a value that is not a whole number"),
                      QStringLiteral("une valeur qui n’est pas un nombre entier"));
    case RefusedNumber::Counter:
        break;
    }
    return l.pick(QStringLiteral("عدّاد ترقيم خارج المجال"), QStringLiteral("a numbering counter out of range"),
                  QStringLiteral("un compteur de numérotation hors limites"));
}

// "This backup cannot be restored: {place} holds {what}. Nothing was changed."
inline QString backupValueRefused(const L& l, const QString& place, const QString& what) {
    return l.pick(QStringLiteral("لا يمكن استرجاع هذه النسخة: %1 يحتوي على %2. لم يتغير شيء.").arg(place, what),
                  QStringLiteral("This backup cannot be restored: %1 holds %2. Nothing was changed.").arg(place, what),
                  QStringLiteral("Cette sauvegarde ne peut pas être restaurée : %1 contient %2. Rien n’a été modifié.")
                      .arg(place, what));
}

// What to do about a stored value that no backup can carry.
inline constexpr Text storedValueWhatToDo{
    "لا يمكن حفظ أي نسخة ما دامت هذه القيمة موجودة: صحّحها حيث أُدخلت، أو استرجع نسخة حُفظت قبلها.",
    "No backup can be saved while this value is there: correct it where it was entered, or restore a backup "
    "saved before it.",
    "Aucune sauvegarde ne peut être enregistrée tant que cette valeur s’y trouve : corrigez-la là où elle a été "
    "saisie, ou restaurez une sauvegarde enregistrée avant elle."};

// "No backup was saved: {place} holds a value that a restore could not take back." and what to do.
inline QString backupStoreValueRefused(const L& l, const QString& place) {
    return l.pick(QStringLiteral("لم تُحفظ أي نسخة: %1 يحتوي على قيمة لا يمكن استرجاعها.").arg(place),
                  QStringLiteral("No backup was saved: %1 holds a value that a restore could not take back.").arg(place),
                  QStringLiteral("Aucune sauvegarde n’a été enregistrée : %1 contient une valeur qu’une restauration ne "
                                 "pourrait pas reprendre.")
                      .arg(place)) +
           QLatin1Char(' ') + l(storedValueWhatToDo);
}

// "{place} holds {what}.": one value the data check found beyond the bound (or not a number).
inline QString storedValueFound(const L& l, const QString& place, const QString& what) {
    return l.pick(QStringLiteral("%1 يحتوي على %2.").arg(place, what), QStringLiteral("%1 holds %2.").arg(place, what),
                  QStringLiteral("%1 contient %2.").arg(place, what));
}

// The name of the field a stored column holds, as the forms call it.
inline QString storedFieldName(const L& l, const QString& table, const QString& column) {
    struct Name {
        const char* table;  // null: any table
        const char* column;
        Text text;
    };
    static const Name names[] = {
        {"products", "price", {"السعر", "Price", "Prix"}},
        {"products", "price2", {"السعر 2", "Price 2", "Prix 2"}},
        {"products", "price3", {"السعر 3", "Price 3", "Prix 3"}},
        {"products", "cost", {"التكلفة", "Cost", "Coût"}},
        {"products", "min_stock", {"الحد الأدنى للمخزون", "Minimum stock", "Stock minimum"}},
        {"stock_movements", "qty", {"حركة المخزون", "Stock movement", "Mouvement de stock"}},
        {"parties", "opening_balance", {"الرصيد الافتتاحي", "Opening balance", "Solde d’ouverture"}},
        {"parties", "credit_limit", {"حد الائتمان", "Credit limit", "Plafond de crédit"}},
        {"documents", "subtotal", {"المجموع دون الضريبة", "Subtotal", "Sous-total"}},
        {"documents", "tax", {"الضريبة", "VAT", "TVA"}},
        {"documents", "stamp", {"الطابع الجبائي", "Stamp duty", "Droit de timbre"}},
        {"documents", "discount", {"التخفيض", "Discount", "Remise"}},
        {"documents", "total", {"الإجمالي", "Total", "Total"}},
        {"document_lines", "discount", {"تخفيض السطر", "Line discount", "Remise de la ligne"}},
        {"document_lines", "line_total", {"إجمالي السطر", "Line total", "Total de la ligne"}},
        {"payments", "amount", {"الدفعة", "Payment", "Paiement"}},
        {"orders", "delivery_fee", {"رسوم التوصيل", "Delivery fee", "Frais de livraison"}},
        {"jobs", "estimate", {"التقدير", "Estimate", "Estimation"}},
        {"jobs", "deposit", {"العربون", "Deposit", "Acompte"}},
        {"cash_sessions", "opening_float", {"رصيد الافتتاح", "Opening float", "Fond de caisse"}},
        {"cash_sessions", "expected_cash", {"المتوقع في الدرج", "Expected in the drawer", "Attendu en caisse"}},
        {"cash_sessions", "counted_cash", {"النقد المعدود", "Counted cash", "Espèces comptées"}},
        {"vouchers", "amount", {"مبلغ القسيمة", "Voucher amount", "Montant du bon"}},
        {"vouchers", "balance", {"رصيد القسيمة", "Voucher balance", "Solde du bon"}},
        {"price_history", "old_price", {"السعر", "Price", "Prix"}},
        {"price_history", "new_price", {"السعر", "Price", "Prix"}},
        {"price_history", "old_cost", {"التكلفة", "Cost", "Coût"}},
        {"price_history", "new_cost", {"التكلفة", "Cost", "Coût"}},
        {"money_accounts", "opening_balance", {"الرصيد الافتتاحي", "Opening balance", "Solde d’ouverture"}},
        {"employees", "salary", {"الراتب", "Salary", "Salaire"}},
        {"employees", "rate", {"الأجر", "Pay rate", "Taux de paie"}},
        {nullptr, "qty", {"الكمية", "Quantity", "Quantité"}},
        {nullptr, "unit_price", {"سعر الوحدة", "Unit price", "Prix unitaire"}},
        {nullptr, "amount", {"المبلغ", "Amount", "Montant"}},
    };
    for (const Name& n : names)
        if ((!n.table || table == QLatin1String(n.table)) && column == QLatin1String(n.column)) return l(n.text);
    return isolate(column);
}

// "Value too large for “{field}”: at most {limit}. Nothing was saved." A write refused because it
// would keep an amount or a quantity beyond the bound. `limit` already isolated.
inline QString storedValueTooLarge(const L& l, const QString& field, const QString& limit) {
    return l.pick(QStringLiteral("قيمة كبيرة جدًا في «%1»: الحد الأقصى %2. لم يُحفظ شيء.").arg(field, limit),
                  QStringLiteral("Value too large for “%1”: at most %2. Nothing was saved.").arg(field, limit),
                  QStringLiteral("Valeur trop grande pour « %1 » : au plus %2. Rien n’a été enregistré.").arg(field, limit));
}

// "Value too large for “{field}”: at most {limit}." A typed amount or quantity the store could not
// keep, refused at its form before anything is written; without a field name, "Value too large: at
// most {limit}." `limit` already isolated. A no-break space holds the bound to the words before it:
// an Arabic line broken just before the isolate would leave its opening mark behind and the bound's
// groups reversed.
inline QString fieldValueTooLarge(const L& l, const QString& field, const QString& limit) {
    if (field.isEmpty())
        return l.pick(QStringLiteral("قيمة كبيرة جدًا: الحد الأقصى\u00A0%1.").arg(limit),
                      QStringLiteral("Value too large: at most\u00A0%1.").arg(limit),
                      QStringLiteral("Valeur trop grande : au plus\u00A0%1.").arg(limit));
    return l.pick(QStringLiteral("قيمة كبيرة جدًا في «%1»: الحد الأقصى\u00A0%2.").arg(field, limit),
                  QStringLiteral("Value too large for “%1”: at most\u00A0%2.").arg(field, limit),
                  QStringLiteral("Valeur trop grande pour « %1 » : au plus\u00A0%2.").arg(field, limit));
}

// "{name}: Enter a valid number", a typed value of a list's row (a stock count) that reads as none.
inline QString rowValueUnreadable(const L& l, const QString& name) {
    const QString n = isolate(name);
    return l.pick(QStringLiteral("%1: أدخل رقمًا صحيحًا").arg(n), QStringLiteral("%1: Enter a valid number").arg(n),
                  QStringLiteral("%1 : entrez un nombre valide").arg(n));
}

// "{name}: This looks like a scanned barcode, not a quantity. Type the quantity.", a list's row
// (a stock count, an order received) holding what a scanner typed.
inline QString rowQuantityScanned(const L& l, const QString& name) {
    const QString n = isolate(name);
    return l.pick(QStringLiteral("%1: يبدو هذا رمزًا شريطيًا ممسوحًا وليس كمية. اكتب الكمية.").arg(n),
                  QStringLiteral("%1: This looks like a scanned barcode, not a quantity. Type the quantity.").arg(n),
                  QStringLiteral("%1 : ceci ressemble à un code-barres scanné, pas à une quantité. Tapez la quantité.").arg(n));
}

// The till's refusal of a quantity whose line the store could not keep.
inline constexpr Text quantityTooLarge{"الكمية كبيرة جدًا", "Quantity too large", "Quantité trop grande"};

// Under a line's quantity or unit price, as it is typed: what the line would come to and what one
// payment settles, both written as the program writes an amount, already isolated. "This line
// would come to 10 000 000 000 000 DA: a line comes to at most 1 000 000 000 DA, what one payment
// settles."
inline QString lineAmountTooLarge(const L& l, const QString& amount, const QString& limit) {
    return l.pick(QStringLiteral("سيبلغ هذا السطر %1، والسطر لا يتجاوز %2، وهو ما تسدّده دفعة واحدة.").arg(amount, limit),
                  QStringLiteral("This line would come to %1: a line comes to at most %2, what one payment settles.")
                      .arg(amount, limit),
                  QStringLiteral("Cette ligne reviendrait à %1 : une ligne revient au plus à %2, ce qu'un paiement "
                                 "règle.")
                      .arg(amount, limit));
}

// "Nothing was imported: row {row}, column “{column}” holds {what}."
inline QString importValueRefused(const L& l, int64_t row, const QString& column, const QString& what) {
    const QString r = isolate(QString::number(row)), c = isolate(column);
    return l.pick(QStringLiteral("لم يُستورد شيء: السطر %1، العمود «%2» يحتوي على %3.").arg(r, c, what),
                  QStringLiteral("Nothing was imported: row %1, column “%2” holds %3.").arg(r, c, what),
                  QStringLiteral("Rien n’a été importé : ligne %1, colonne « %2 » contient %3.").arg(r, c, what));
}

}  // namespace vantrel::texts
