#pragma once
// A generic 80 mm slip (voucher slips, kitchen tickets, deposit slips, cash closing reports): an
// optional company header, a title with a reference, a time, labelled values, free lines and a footer.
// It has no fixed words of its own. A pure function: callers wrap it in their own asynchronous steps.

#include "core/print/pdf_fonts.h"
#include "core/print/print_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <utility>
#include <vector>

namespace vantrel {

struct SlipContent {
    QDateTime createdAt;
    QString reference;  // beside the title, and the PDF's title
    QString title;
    QString footer;     // empty: no closing separator and footer
    bool large = false; // 12 pt type (title 16 pt) instead of 9 pt (title 12 pt)
    QStringList lines;
    std::vector<std::pair<QString, QString>> rows;  // label, value
};

// `settings` carries the company header (`company_name`, `company_phone`, `company_logo`,
// `logo_on_receipt`); an empty map prints none, and no separator above the title.
QByteArray buildSlip(const SettingsMap& settings, const PdfFonts& fonts, const QString& languageCode,
                     const SlipContent& slip);

}  // namespace vantrel
