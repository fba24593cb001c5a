/*
 * Filters a name one UTF-16 unit at a time, folding breaks into a space, dropping other controls
 * and direction changers, and trimming last.
 */
#include "core/services/clean_name.h"

namespace vantrel {
namespace {

bool turnsTextAround(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0x206A && c <= 0x206F);
}

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool breaksText(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

}  // namespace

QString cleanName(const QString& name) {
    QString out;
    out.reserve(name.size());
    bool inBreak = false;
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        // Tested before isControl, which also matches tabs and line breaks and would drop them,
        // joining the words around them.
        if (breaksText(c)) {
            if (!inBreak) out += u' ';
            inBreak = true;
            continue;
        }
        // Dropping leaves inBreak set, so a control between two line breaks still yields one
        // space.
        if (isControl(c) || turnsTextAround(c)) continue;
        inBreak = false;
        out += ch;
    }
    return out.trimmed();
}

}  // namespace vantrel
