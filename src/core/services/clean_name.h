#pragma once
// Names as the program keeps them (products, categories, parties, users, the company): a name is
// shown on screens, receipts and documents, so it holds no control character and nothing that
// turns the text around. A NUL shows as a box, and a right-to-left override makes "exe.live" read
// as "evil.exe".

#include <QString>

namespace vantrel {

// The most characters of a company name, as of a product name: it heads every receipt and screen.
inline constexpr qsizetype kCompanyNameMax = 120;

// `name` without control characters (C0, DEL, C1; a run of tabs or line breaks becomes one space)
// and without the embeddings, overrides and isolates of the bidirectional algorithm (U+202A–U+202E,
// U+2066–U+2069) and the deprecated format characters U+206A–U+206F; then trimmed. The direction
// marks (U+200E, U+200F, U+061C) stay: they order nothing but the characters beside them.
QString cleanName(const QString& name);

}  // namespace vantrel
