// ImportService: guessing which column holds which product field from the header's titles.
#include "core/services/product_import.h"

#include <QSet>

#include <array>

namespace vantrel {
namespace {

// One product field and the titles that identify it. The aliases are compared with titles that
// normaliseTitle has already rewritten, so each must be in that form itself: an alias with a
// capital letter, an underscore or a double space could never match.
struct FieldAliases {
    ImportField field;
    QStringList aliases;  // normalised titles
};

// In the order of ImportField; within a field, in the order they are tried.
const std::array<FieldAliases, 10>& aliasTable() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order of the entries matters: guessMapping lets an earlier field claim a
    // column before a later one, and the name, which the import requires, comes first.
    static const std::array<FieldAliases, 10> table = {{
        {ImportField::name,
         {QStringLiteral("name"), QStringLiteral("product"), QStringLiteral("designation"),
          QStringLiteral("désignation"), QStringLiteral("nom"), QStringLiteral("produit"), QStringLiteral("libellé"),
          QStringLiteral("libelle"), QStringLiteral("article"), QStringLiteral("الاسم"), QStringLiteral("المنتج"),
          QStringLiteral("اسم المنتج"), QStringLiteral("السلعة")}},
        {ImportField::barcode,
         {QStringLiteral("barcode"), QStringLiteral("bar code"), QStringLiteral("ean"), QStringLiteral("code-barres"),
          QStringLiteral("code barre"), QStringLiteral("code barres"), QStringLiteral("codebarre"),
          QStringLiteral("الرمز الشريطي"), QStringLiteral("الباركود"), QStringLiteral("باركود")}},
        {ImportField::price,
         {QStringLiteral("price"), QStringLiteral("selling price"), QStringLiteral("prix"),
          QStringLiteral("prix de vente"), QStringLiteral("pv"), QStringLiteral("سعر البيع"), QStringLiteral("السعر"),
          QStringLiteral("ثمن البيع")}},
        {ImportField::cost,
         {QStringLiteral("cost"), QStringLiteral("purchase price"), QStringLiteral("coût"), QStringLiteral("cout"),
          QStringLiteral("prix d'achat"), QStringLiteral("pa"), QStringLiteral("سعر الشراء"),
          QStringLiteral("التكلفة")}},
        {ImportField::stock,
         {QStringLiteral("stock"), QStringLiteral("quantity"), QStringLiteral("qty"), QStringLiteral("quantité"),
          QStringLiteral("quantite"), QStringLiteral("qte"), QStringLiteral("الكمية"), QStringLiteral("المخزون")}},
        {ImportField::category,
         {QStringLiteral("category"), QStringLiteral("catégorie"), QStringLiteral("categorie"),
          QStringLiteral("famille"), QStringLiteral("الفئة"), QStringLiteral("الصنف")}},
        {ImportField::unit,
         {QStringLiteral("unit"), QStringLiteral("unité"), QStringLiteral("unite"), QStringLiteral("الوحدة")}},
        {ImportField::vat,
         {QStringLiteral("vat"), QStringLiteral("tax"), QStringLiteral("tva"), QStringLiteral("taxe"),
          QStringLiteral("الضريبة"), QStringLiteral("الرسم على القيمة المضافة")}},
        {ImportField::minStock,
         {QStringLiteral("min"), QStringLiteral("min stock"), QStringLiteral("minimum"), QStringLiteral("stock min"),
          QStringLiteral("seuil"), QStringLiteral("حد التنبيه"), QStringLiteral("الحد الأدنى")}},
        {ImportField::sku,
         {QStringLiteral("sku"), QStringLiteral("reference"), QStringLiteral("référence"), QStringLiteral("ref"),
          QStringLiteral("réf"), QStringLiteral("المرجع")}},
    }};
    return table;
}

// Lower-cased, trimmed, every run of white space and underscores made one space.
QString normaliseTitle(const QString& title) {
    // Accents and hyphens are left alone, which is why the table lists both "coût" and "cout",
    // "code-barres" and "code barres".
    const QString trimmed = title.toLower().trimmed();
    QString out;
    out.reserve(trimmed.size());
    bool inRun = false;
    for (QChar c : trimmed) {
        if (c.isSpace() || c == u'_') {
            // Only the first character of a run writes a space: "Prix_  de Vente" becomes "prix de
            // vente".
            if (!inRun) out += u' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return out;
}

// Aliases shorter than this ("pv", "ean", "min", …) would match inside too many titles.
constexpr qsizetype kContainedAliasLength = 4;

}  // namespace

// Each field looks for an equal title in all the columns first, then for a title that contains one
// of its longer aliases. A field that finds nothing gets no entry; an empty header gives an empty
// mapping, which importProducts refuses with "no_name".
ImportMapping ImportService::guessMapping(const QStringList& header) {
    QStringList titles;
    titles.reserve(header.size());
    for (const QString& h : header) titles << normaliseTitle(h);

    ImportMapping mapping;
    QSet<int> taken;
    for (const FieldAliases& entry : aliasTable()) {
        const QStringList& aliases = entry.aliases;
        int column = -1;
        // The leftmost equal title wins, whichever alias it equals. This pass has to come before
        // the looser one: with "Purchase price" in column 0 and "Selling price" in column 1, price
        // takes 1 and cost takes 0, whereas by containment "price" would already match column 0.
        for (int i = 0; i < titles.size() && column < 0; ++i)
            if (aliases.contains(titles[i])) column = i;
        // Runs only when no title was equal, since column is still -1 then. "Prix de vente TTC" is
        // found here for price, through "prix".
        for (int i = 0; i < titles.size() && column < 0; ++i) {
            if (titles[i].isEmpty()) continue;
            for (const QString& a : aliases)
                if (a.size() >= kContainedAliasLength && titles[i].contains(a)) {
                    column = i;
                    break;
                }
        }
        // First claim wins; a field whose column is taken stays unmapped rather than look further.
        if (column >= 0 && !taken.contains(column)) {
            // Both are updated together, so that no column feeds two fields.
            mapping[entry.field] = column;
            taken.insert(column);
        }
    }
    return mapping;
}

}  // namespace vantrel
