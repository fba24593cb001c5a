#pragma once
// The A4 page of one saved document of any kind: company header with logo and identifiers, title
// block, customer or supplier box, the lines table, totals, the total in words and the notes.
// A pure function: callers wrap it in their own asynchronous steps.

#include "core/print/pdf_fonts.h"
#include "core/print/print_data.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel {

// "NIF: …", "NIS: …" and "RC: …" for those present and not empty, in that order, joined by three
// spaces; none when all three are absent or empty.
std::optional<QString> ids(const std::optional<QString>& nif, const std::optional<QString>& nis,
                           const std::optional<QString>& rc);

// The PDF bytes: A4 pages with "n / N" at the foot of each; title = the kind's label, a space and
// the number; author = the setting `company_name` ("Vantrel" when absent, empty when empty).
// A stored logo that is not a picture prints as no logo.
QByteArray buildA4(const PrintData& data, const PdfFonts& fonts);

}  // namespace vantrel
