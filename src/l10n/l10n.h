#pragma once
// Localised texts. Every user-visible text has exactly three wordings (Arabic, English, French),
// kept together as a `Text` and chosen at the point of use by the active `L`. A `Text` cannot be
// built with a wording missing, and texts are named C++ constants, so a missing text is a
// compile error rather than an empty label.
//
// Texts live in small tables beside this file, one per area (`print_texts.h`, `pos_texts.h`, …):
//
//   namespace vantrel::texts {
//   inline constexpr Text salesReceipt{"وصل بيع", "Sales receipt", "Ticket de vente"};
//   }
//   label->setText(l(texts::salesReceipt));
//
// A text carrying values is composed per language in its own word order (`l.pick(…)` with the
// three sentences built at the point of use); amounts inside it are wrapped with `isolate`.
// This file uses Qt Core only, so the print builders of the core library use it too.

#include <QString>

#include <cstdint>

namespace vantrel {

// The supported languages, in order: the first is the fallback of every choice.
enum class Lang { Ar, En, Fr };

// "fr" → French, "en" → English, anything else (absent, "ar", unknown) → Arabic.
Lang langFromCode(const QString& code);
QString langCode(Lang lang);  // "ar", "en", "fr"
inline bool isRightToLeft(Lang lang) { return lang == Lang::Ar; }

// Three wordings of one text, as UTF-8 literals.
struct Text {
    constexpr Text(const char* arabic, const char* english, const char* french)
        : ar(arabic), en(english), fr(french) {}
    const char* ar;
    const char* en;
    const char* fr;
};

// The localisation object of one language. Immutable and cheap to copy.
class L {
public:
    constexpr explicit L(Lang lang = Lang::Ar) : lang_(lang) {}
    // By language code; like langFromCode, anything unknown gives Arabic.
    static L lookup(const QString& code) { return L(langFromCode(code)); }

    Lang lang() const { return lang_; }
    QString code() const { return langCode(lang_); }
    bool rightToLeft() const { return isRightToLeft(lang_); }

    // The wording of the active language: French for fr, English for en, Arabic otherwise.
    QString operator()(const Text& text) const { return pick(text.ar, text.en, text.fr); }
    QString pick(const char* ar, const char* en, const char* fr) const;
    QString pick(const QString& ar, const QString& en, const QString& fr) const;

    // The number of items of a list, cart or sale in words ("3 items", "مادتان").
    QString items(int64_t count) const;

    bool operator==(const L&) const = default;

private:
    Lang lang_;
};

// U+2066 … U+2069 around `text`, so numbers and amounts read left to right inside Arabic.
QString isolate(const QString& text);

}  // namespace vantrel
