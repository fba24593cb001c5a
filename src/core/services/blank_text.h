#pragma once
// Optional texts typed into forms: stored trimmed, and not at all when nothing but blanks.

#include <QString>

#include <optional>

namespace vantrel {

// None for none or a text that is blank after trimming; otherwise the trimmed text.
inline std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// The same for a field's text.
inline std::optional<QString> trimmedOrNone(const QString& text) { return trimmedOrNone(std::optional<QString>(text)); }

}  // namespace vantrel
