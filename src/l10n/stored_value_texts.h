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
enum class RefusedNumber { Amount, Quantity, Counter };
inline QString refusedNumber(const L& l, RefusedNumber what, const QString& limit) {
    switch (what) {
    case RefusedNumber::Amount:
        return l.pick(QStringLiteral("مبلغ يتجاوز %1").arg(limit), QStringLiteral("an amount beyond %1").arg(limit),
                      QStringLiteral("un montant au-delà de %1").arg(limit));
    case RefusedNumber::Quantity:
        return l.pick(QStringLiteral("كمية تتجاوز %1").arg(limit), QStringLiteral("a quantity beyond %1").arg(limit),
                      QStringLiteral("une quantité au-delà de %1").arg(limit));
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

// "No backup was saved: {place} holds a value that a restore could not take back."
inline QString backupStoreValueRefused(const L& l, const QString& place) {
    return l.pick(QStringLiteral("لم تُحفظ أي نسخة: %1 يحتوي على قيمة لا يمكن استرجاعها.").arg(place),
                  QStringLiteral("No backup was saved: %1 holds a value that a restore could not take back.").arg(place),
                  QStringLiteral("Aucune sauvegarde n’a été enregistrée : %1 contient une valeur qu’une restauration ne "
                                 "pourrait pas reprendre.")
                      .arg(place));
}

// "Nothing was imported: row {row}, column “{column}” holds {what}."
inline QString importValueRefused(const L& l, int64_t row, const QString& column, const QString& what) {
    const QString r = isolate(QString::number(row)), c = isolate(column);
    return l.pick(QStringLiteral("لم يُستورد شيء: السطر %1، العمود «%2» يحتوي على %3.").arg(r, c, what),
                  QStringLiteral("Nothing was imported: row %1, column “%2” holds %3.").arg(r, c, what),
                  QStringLiteral("Rien n’a été importé : ligne %1, colonne « %2 » contient %3.").arg(r, c, what));
}

}  // namespace vantrel::texts
