/*
 * Turns strings, times and settings into the blocks and values that the page builders place.
 * Direction and default alignment are settled separately: direction comes from a text's own
 * characters, alignment from the language code, so a French name on an Arabic page runs left to
 * right yet sits at the right.
 */
#include "core/print/print_text.h"

#include <QLocale>

namespace vantrel::pdf {

bool _arabic(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F)) return true;
    }
    return false;
}

Qt::LayoutDirection _dir(const QString& languageCode) {
    return languageCode == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::LayoutDirection textDirection(const QString& text) { return _arabic(text) ? Qt::RightToLeft : Qt::LeftToRight; }

BlockPtr _t(const QString& languageCode, const QString& t, const TextStyle& style, std::optional<Qt::Alignment> textAlign) {
    const Qt::Alignment align =
        textAlign.value_or(languageCode == QLatin1String("ar") ? Qt::AlignRight : Qt::AlignLeft);
    return text(t, style, align, textDirection(t));
}

BlockPtr _num(const QString& t, const TextStyle& style, Qt::Alignment align) {
    return text(t, style, align, textDirection(t));
}

QString _date(const QDateTime& time) {
    return QLocale::c().toString(time.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString dateOnly(const QDateTime& time) {
    return QLocale::c().toString(time.toLocalTime(), QStringLiteral("dd/MM/yyyy"));
}

BlockPtr labelValueRow(BlockPtr label, BlockPtr value) {
    return row({RowItem::flex(std::move(label)), RowItem::natural(std::move(value))}, VAlign::Center);
}

QColor accentColor(const SettingsMap& settings) {
    const QString raw = settings.value(QStringLiteral("invoice_color")).trimmed();
    bool ok = false;
    qint64 value = 0;
    // The two notations meet after the mask to 32 bits: "0xFF3A63E8", "4282016744" and the signed
    // form "-12950552" all give 0xFF3A63E8. If parsing fails, ok is false and value is not used.
    if (raw.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) value = qint64(raw.mid(2).toULongLong(&ok, 16));
    else value = raw.toLongLong(&ok, 10);
    // An integer colour keeps its low 32 bits, as a colour value does wherever the setting is written.
    const quint32 argb = ok ? quint32(quint64(value) & 0xFFFFFFFFu) : kDefaultAccent;
    // fromRgba keeps the top byte as alpha, which building a QColor straight from a QRgb would
    // ignore.
    return QColor::fromRgba(argb);
}

}  // namespace vantrel::pdf
