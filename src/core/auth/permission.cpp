/*
 * Answers which role holds which right, and turns the role map into stored JSON and back. Reading
 * starts from the built-in defaults and replaces them role by role. Qt's parser checks the text
 * first; only then is it walked by hand, because the walker relies on valid input. Sets and maps
 * are vectors searched from the front, so insertion order survives into the encoded text. The
 * owner is settled in code: skipped on reading and writing, and granted everything by can().
 */
#include "core/auth/permission.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

namespace vantrel {

namespace {

// `name` is what encodeRolePermissions writes and permissionFromName matches, so changing one
// makes texts already stored lose that right; the labels are only shown.
struct PermissionInfo {
    const char* name;
    const char* en;
    const char* fr;
    const char* ar;
};

// Indexed by the enum's value.
constexpr std::array<PermissionInfo, kPermissionCount> kInfo = {{
    {"sell", "Use the checkout", "Utiliser la caisse", "استعمال الصندوق"},
    {"viewSales", "See sales", "Voir les ventes", "رؤية المبيعات"},
    {"manageProducts", "Manage products and stock", "Gérer produits et stock", "تسيير المنتجات والمخزون"},
    {"manageParties", "Manage customers and suppliers", "Gérer clients et fournisseurs", "تسيير الزبائن والموردين"},
    {"recordPayments", "Record payments", "Enregistrer des paiements", "تسجيل الدفعات"},
    {"viewReports", "See reports and dashboard", "Voir rapports et tableau de bord", "رؤية التقارير ولوحة التحكم"},
    {"manageSettings", "Change settings", "Modifier les paramètres", "تغيير الإعدادات"},
    {"manageUsers", "Manage users and roles", "Gérer utilisateurs et rôles", "تسيير المستخدمين والأدوار"},
    {"cancelSales", "Cancel sales and invoices", "Annuler ventes et factures", "إلغاء المبيعات والفواتير"},
    {"giveDiscounts", "Discounts above the limit", "Remises au-delà de la limite", "تخفيضات فوق الحد"},
    {"changePrices", "Change prices at the checkout", "Modifier les prix à la caisse", "تغيير الأسعار في الصندوق"},
    {"viewCosts", "See costs and margins", "Voir coûts et marges", "رؤية التكاليف والهوامش"},
    {"sellOnCredit", "Sell on credit", "Vendre à crédit", "البيع بالكريدي"},
    {"deleteRecords", "Delete products, customers\u2026", "Supprimer produits, clients\u2026", "حذف المنتجات والزبائن\u2026"},
    {"exportData", "Backups and exports", "Sauvegardes et exports", "النسخ الاحتياطي والتصدير"},
    {"restoreBackup", "Restore a backup", "Restaurer une sauvegarde", "استرجاع نسخة احتياطية"},
}};

// The index is not checked: p must be one of the enumerators, and the rows must stay in the enum's
// order.
const PermissionInfo& info(Permission p) { return kInfo[static_cast<std::size_t>(p)]; }

// One top-level member of a JSON object, as the raw text of its key and value.
struct RawMember {
    QByteArray key;
    QByteArray value;
};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// End (one past) of the string starting at the quote at `i`.
qsizetype skipString(const QByteArray& s, qsizetype i) {
    for (++i; i < s.size(); ++i) {
        // Steps over the escaped character too: in "a\"b", starting at 0, the quote at 3 is passed
        // and the one at 5 ends the string, giving 6.
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') return i + 1;
    }
    // Without a closing quote the end of the text is returned, even if a final backslash moved i
    // past it.
    return s.size();
}

// End (one past) of the value starting at `i`.
qsizetype skipValue(const QByteArray& s, qsizetype i) {
    if (i >= s.size()) return i;
    if (s[i] == '"') return skipString(s, i);
    if (s[i] == '{' || s[i] == '[') {
        // Both kinds of bracket share one count, which is enough because valid JSON nests them
        // properly. Strings are skipped whole, so in [1,{"a":"]"}] the quoted bracket is not
        // counted: depth goes 1, 2, 1, 0 and the end is 13.
        int depth = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '"') { i = skipString(s, i); continue; }
            if (c == '{' || c == '[') ++depth;
            else if (c == '}' || c == ']') {
                if (--depth == 0) return i + 1;
            }
            ++i;
        }
        return i;
    }
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && !isJsonSpace(s[i])) ++i;
    return i;
}

// The members of a JSON object in the order of the text. QJsonObject sorts
// its keys and keeps one of duplicate keys, but the order of the text decides
// both the map's order and where reading stops. `json` must already be known
// to be a valid JSON object.
std::vector<RawMember> membersInTextOrder(const QByteArray& json) {
    std::vector<RawMember> out;
    // Qt's parser accepts what may precede the object (a byte-order mark, blanks); the text is a
    // valid object, so its first '{' is where the object begins.
    qsizetype i = json.indexOf('{');
    auto ws = [&] { while (i < json.size() && isJsonSpace(json[i])) ++i; };
    if (i < 0) return out;
    ++i;
    for (;;) {
        ws();
        if (i >= json.size() || json[i] != '"') return out;  // '}' or end
        const qsizetype keyEnd = skipString(json, i);
        // The key keeps its quotes and escapes, so that decodeRaw can read it like any other
        // value.
        RawMember m{json.mid(i, keyEnd - i), {}};
        i = keyEnd;
        ws();
        if (i >= json.size() || json[i] != ':') return out;
        ++i;
        ws();
        const qsizetype valueEnd = skipValue(json, i);
        m.value = json.mid(i, valueEnd - i);
        out.push_back(std::move(m));
        i = valueEnd;
        ws();
        if (i >= json.size() || json[i] != ',') return out;
        ++i;
    }
}

// Decodes one raw JSON value through Qt's parser.
QJsonValue decodeRaw(const QByteArray& raw) {
    // Wrapped in an array because a QJsonDocument is built around an object or an array, not a
    // bare string or number. Text that does not parse gives an empty array, hence Undefined.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + raw + ']');
    const QJsonArray a = doc.array();
    return a.size() == 1 ? a.at(0) : QJsonValue(QJsonValue::Undefined);
}

// A JSON string literal for `s`, quotes included.
QByteArray jsonString(const QString& s) {
    // Lets Qt do the escaping, then cuts off the array's brackets: ["cashier"] is 11 bytes, and
    // the 9 from index 1 are the quoted word.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

}  // namespace

const std::array<Permission, kPermissionCount>& allPermissions() {
    // Built once, on first use. The cast relies on the enumerators running from 0 to
    // kPermissionCount - 1 without gaps.
    static const std::array<Permission, kPermissionCount> all = [] {
        std::array<Permission, kPermissionCount> a{};
        for (std::size_t i = 0; i < kPermissionCount; ++i) a[i] = static_cast<Permission>(i);
        return a;
    }();
    return all;
}

QString permissionName(Permission p) { return QString::fromLatin1(info(p).name); }

// The match is exact, case included; an unknown name gives nullopt, which lets rolePermissionsFrom
// pass over it.
std::optional<Permission> permissionFromName(const QString& name) {
    for (Permission p : allPermissions())
        if (name == QLatin1String(info(p).name)) return p;
    return std::nullopt;
}

QString permissionLabel(const QString& lang, Permission p) {
    const PermissionInfo& i = info(p);
    if (lang == QLatin1String("fr")) return QString::fromUtf8(i.fr);
    if (lang == QLatin1String("en")) return QString::fromUtf8(i.en);
    return QString::fromUtf8(i.ar);
}

// Goes through insert, so a right listed twice is kept once, at its first place.
PermissionSet::PermissionSet(std::initializer_list<Permission> items) {
    for (Permission p : items) insert(p);
}

bool PermissionSet::insert(Permission p) {
    if (contains(p)) return false;
    items_.push_back(p);
    return true;
}

bool PermissionSet::contains(Permission p) const {
    return std::find(items_.begin(), items_.end(), p) != items_.end();
}

void RolePermissions::set(const QString& role, PermissionSet rights) {
    for (auto& [r, s] : entries_) {
        if (r == role) {
            s = std::move(rights);
            return;
        }
    }
    entries_.emplace_back(role, std::move(rights));
}

// The pointer leads into entries_: a later set or remove may move or destroy the set it points to,
// so use it before changing the map.
const PermissionSet* RolePermissions::find(const QString& role) const {
    for (const auto& [r, s] : entries_)
        if (r == role) return &s;
    return nullptr;
}

void RolePermissions::remove(const QString& role) {
    std::erase_if(entries_, [&](const auto& e) { return e.first == role; });
}

RolePermissions defaultRolePermissions() {
    using P = Permission;
    RolePermissions m;
    PermissionSet owner;
    for (Permission p : allPermissions()) owner.insert(p);
    m.set(QString(kRoleOwner), owner);
    // Everything except manageSettings, manageUsers, deleteRecords and restoreBackup.
    m.set(QString(kRoleManager), {P::sell, P::viewSales, P::manageProducts, P::manageParties, P::recordPayments,
                         P::viewReports, P::cancelSales, P::giveDiscounts, P::changePrices, P::viewCosts,
                         P::sellOnCredit, P::exportData});
    m.set(QString(kRoleCashier), {P::sell, P::manageParties, P::recordPayments, P::sellOnCredit});
    return m;
}

bool can(const QString& role, Permission permission, const RolePermissions& map) {
    // Decided before the map is searched, so a map without an owner entry cannot lock the owner
    // out.
    if (role == kRoleOwner) return true;
    const PermissionSet* set = map.find(role);
    return set && set->contains(permission);
}

bool can(const QString& role, Permission permission) {
    // Made once and shared by later calls; rights changed through the stored setting are not seen
    // by this overload.
    static const RolePermissions defaults = defaultRolePermissions();
    return can(role, permission, defaults);
}

RolePermissions rolePermissionsFrom(const std::optional<QString>& text) {
    RolePermissions map = defaultRolePermissions();
    if (!text || text->isEmpty()) return map;
    const QByteArray json = text->toUtf8();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return map;

    // With {"cashier":["sell"],"manager":5,"x":["sell"]} the cashier is left with sell alone, the
    // manager keeps the defaults because 5 stops the reading, and x is not added. If a role
    // appears twice, its later list wins.
    for (const RawMember& m : membersInTextOrder(json)) {
        const QString role = decodeRaw(m.key).toString();
        // Tested before the value's type, so an owner entry that is not an array does not stop the
        // reading.
        if (role == kRoleOwner) continue;
        const QJsonValue value = decodeRaw(m.value);
        if (!value.isArray()) break;  // entries before it stay applied
        // Starts empty rather than from the defaults: an empty array leaves the role with no
        // rights at all.
        PermissionSet rights;
        for (const QJsonValue& element : value.toArray()) {
            if (!element.isString()) continue;
            // Names that match no right are passed over, and insert drops repeats.
            if (const auto p = permissionFromName(element.toString())) rights.insert(*p);
        }
        map.set(role, std::move(rights));
    }
    return map;
}

// A built-in role missing from the map is not written, and rolePermissionsFrom then gives it its
// defaults again; a role meant to hold nothing needs an entry with an empty set, written as [].
QString encodeRolePermissions(const RolePermissions& map) {
    QByteArray out = "{";
    bool first = true;
    for (const auto& [role, rights] : map.entries()) {
        // Skipped before `first` is touched, so an owner at the front leaves no stray comma.
        if (role == kRoleOwner) continue;
        if (!first) out += ',';
        first = false;
        // Role names may hold quotes or backslashes and need escaping; the rights' names come from
        // the table as plain letters and are written directly below.
        out += jsonString(role);
        out += ":[";
        bool firstRight = true;
        for (Permission p : rights) {
            if (!firstRight) out += ',';
            firstRight = false;
            out += '"';
            out += info(p).name;
            out += '"';
        }
        out += ']';
    }
    out += '}';
    return QString::fromUtf8(out);
}

}  // namespace vantrel
