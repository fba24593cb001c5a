// Keeps the includes of src/ pointing one way, so that changing one screen never changes another
// unseen: core/ (with l10n/ and profiles/, built into the same library) includes only those;
// app/ includes those and app/; a module (modules/<area>/) includes those, app/ and its own
// folder; the runner, which plugs the modules into the frame at start-up, may include all. A piece
// two modules use lives in app/; a module opens another module's page through an opener the
// runner wires. Inside core, the store (core/db) and replication (core/sync) lie below the services
// and never include them. An include that breaks the rule fails here, with the file, the line and the include.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include "test_paths.h"

namespace {

// The folders of src/ that project includes begin with.
const QStringList& sourceRoots() {
    static const QStringList roots = {QStringLiteral("core"),     QStringLiteral("l10n"),
                                      QStringLiteral("profiles"), QStringLiteral("app"),
                                      QStringLiteral("modules"),  QStringLiteral("runner")};
    return roots;
}

// Who a file of src/ is, for the rule: "core" (core/, l10n/, profiles/), "app", "runner" (with the
// program's main.cpp), or "modules/<area>" (a file right inside modules/ stands for itself).
QString layerOf(const QString& path) {
    const QStringList parts = path.split(u'/');
    const QString& top = parts.first();
    if (top == QLatin1String("core") || top == QLatin1String("l10n") || top == QLatin1String("profiles"))
        return QStringLiteral("core");
    if (top == QLatin1String("app")) return QStringLiteral("app");
    if (top == QLatin1String("modules")) return parts.size() > 2 ? top + u'/' + parts[1] : path;
    return QStringLiteral("runner");
}

// Whether a file of layer `from` may include a file of layer `to`.
bool mayInclude(const QString& from, const QString& to) {
    if (from == QLatin1String("runner") || to == QLatin1String("core")) return true;
    if (from == QLatin1String("core")) return false;
    if (to == QLatin1String("app")) return true;
    return from.startsWith(QLatin1String("modules")) && to == from;
}

struct Include {
    int line;
    QString text;    // as written
    QString target;  // the path within src/ it names
};

// The project includes of `source` (the file `path` within src/): quoted or bracketed includes that
// begin with a folder of src/, and quoted ones relative to the file's own folder. Lines inside
// comments are skipped.
std::vector<Include> projectIncludes(const QString& path, const QString& source) {
    static const QRegularExpression directive(QStringLiteral(R"(^\s*#\s*include\s*(["<])([^">]+)[">])"));
    std::vector<Include> out;
    const QStringList lines = source.split(u'\n');
    const QString folder = path.contains(u'/') ? path.left(path.lastIndexOf(u'/')) : QString();
    bool inComment = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (inComment) {
            const qsizetype end = line.indexOf(QLatin1String("*/"));
            if (end < 0) continue;
            line = line.mid(end + 2);
            inComment = false;
        }
        const auto m = directive.match(line);
        const qsizetype open = line.indexOf(QLatin1String("/*"));
        if (open >= 0 && line.indexOf(QLatin1String("*/"), open) < 0) inComment = true;
        if (!m.hasMatch() || (open >= 0 && open < m.capturedStart(0) + m.capturedLength(0))) continue;
        const QString written = m.captured(2);
        QString target = written;
        if (!sourceRoots().contains(written.section(u'/', 0, 0))) {
            if (m.captured(1) != QLatin1String("\"")) continue;  // a library's header
            target = QDir::cleanPath(folder.isEmpty() ? written : folder + u'/' + written);
        }
        out.push_back({i + 1, written, target});
    }
    return out;
}

// Within core, folders that lie below another: replication (core/sync) carries rows and sealed
// messages, and the store (core/db) keeps rows, and neither knows the shop's rules; the services,
// above them, may use them and hand them their steps at start-up, never the other way round.
bool belowWithinCore(const QString& path, const QString& target) {
    static const std::vector<std::pair<QString, QString>> below = {
        {QStringLiteral("core/sync/"), QStringLiteral("core/services/")},
        {QStringLiteral("core/db/"), QStringLiteral("core/services/")},
    };
    for (const auto& [lower, upper] : below)
        if (path.startsWith(lower) && target.startsWith(upper)) return true;
    return false;
}

// "file:line: include" for each include of `source` that breaks the rule.
QStringList brokenIncludes(const QString& path, const QString& source) {
    QStringList out;
    const QString from = layerOf(path);
    for (const Include& inc : projectIncludes(path, source)) {
        if (!mayInclude(from, layerOf(inc.target)) || belowWithinCore(path, inc.target))
            out << QStringLiteral("%1:%2: %3").arg(path).arg(inc.line).arg(inc.text);
    }
    return out;
}

TEST(IncludeRules, TellsAllowedIncludesFromForbiddenOnes) {
    struct Case {
        const char* name;
        const char* path;
        const char* source;
        int broken;
    };
    const std::vector<Case> cases = {
        {"core includes core, texts and profiles", "core/services/shop_service.cpp",
         "#include \"core/db/app_database.h\"\n#include \"l10n/common_texts.h\"\n#include \"profiles/business_profiles.h\"\n"
         "#include <QString>\n#include \"core/endpoints.h\"\n",
         0},
        {"replication reaching up to the services", "core/sync/sync_apply.cpp",
         "#include \"core/db/app_database.h\"\n#include \"core/services/number_clash.h\"\n"
         "#include \"../services/device_letter.h\"\n#include \"core/sync/sync_steps.h\"\n",
         2},
        {"the store reaching up to the services", "core/db/schema.cpp",
         "#include \"core/db/session.h\"\n#include \"core/services/undecided_credit_notes.h\"\n"
         "#include \"core/db/upgrade_steps.h\"\n",
         1},
        {"the services using replication's sealed box", "core/services/backup_encrypted.cpp",
         "#include \"core/sync/sealed_box.h\"\n#include \"core/random/secure_random.h\"\n", 0},
        {"core reaching up to the frame", "core/display/product_image.cpp", "#include \"app/platform/platform_services.h\"\n", 1},
        {"core reaching a module", "core/print/a.cpp", "#include \"modules/pos/till/pos_screen.h\"\n", 1},
        {"texts and profiles are core", "profiles/business_profiles.cpp", "#include \"app/scope/app_scope.h\"\n", 1},
        {"the frame includes core and itself", "app/scope/app_scope.cpp",
         "#include \"app/background/replication.h\"\n#include \"core/db/app_database.h\"\n#include \"l10n/l10n.h\"\n", 0},
        {"the frame naming a module", "app/scope/app_scope.cpp",
         "#include \"modules/pos/cart/pos_cart.h\"\n#include \"modules/products/product_form.h\"\n", 2},
        {"the frame naming the runner", "app/root/store_app.cpp", "#include \"runner/module_registry.h\"\n", 1},
        {"a module includes its own folder, the frame and core", "modules/documents/editor/document_editor.cpp",
         "#include \"modules/documents/document_view.h\"\n#include \"modules/documents/editor/editor_row.h\"\n"
         "#include \"app/sales/pay_dialog.h\"\n#include \"core/services/document_service.h\"\n",
         0},
        {"a module reaching into another", "modules/cash/cash_screen.cpp",
         "#include \"modules/money/money_row_model.h\"\n#include \"modules/pos/payment/pay_dialog.h\"\n", 2},
        {"a module whose name begins another's", "modules/pos/a.cpp", "#include \"modules/pos_extra/b.h\"\n", 1},
        {"a module naming the runner", "modules/dashboard/dashboard_screen.cpp", "#include \"runner/module_registry.h\"\n", 1},
        {"the runner includes all", "runner/module_registry.cpp",
         "#include \"modules/cash/cash_screen.h\"\n#include \"app/widgets/section.h\"\n", 0},
        {"the program's entry point is the runner's", "main.cpp", "#include \"modules/cash/cash_screen.h\"\n", 0},
        {"relative includes resolve from the file's folder", "modules/stock/a.cpp",
         "#include \"b.h\"\n#include \"../money/c.h\"\n", 1},
        {"spaced and bracketed directives", "app/x.cpp", "  #  include <modules/pos/a.h>\n", 1},
        {"commented out", "app/x.cpp",
         "// #include \"modules/pos/a.h\"\n/*\n#include \"modules/pos/b.h\"\n*/\n/* #include \"modules/pos/c.h\" */\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(brokenIncludes(QString::fromLatin1(c.path), QString::fromUtf8(c.source)).size(), c.broken)
            << brokenIncludes(QString::fromLatin1(c.path), QString::fromUtf8(c.source)).join(u'\n').toStdString();
    }
    EXPECT_EQ(brokenIncludes(QStringLiteral("modules/cash/cash_screen.cpp"),
                             QStringLiteral("#include <QLabel>\n\n#include \"modules/pos/payment/pay_dialog.h\"\n")),
              QStringList{QStringLiteral("modules/cash/cash_screen.cpp:3: modules/pos/payment/pay_dialog.h")});
}

TEST(IncludeRules, EveryIncludeOfTheProgramPointsOneWay) {
    const QDir src(QDir(QStringLiteral(VANTREL_TEST_DATA)).absoluteFilePath(QStringLiteral("../../src")));
    ASSERT_TRUE(src.exists()) << src.path().toStdString();
    int files = 0;
    QStringList found;
    QDirIterator it(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.h.in")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        found << brokenIncludes(src.relativeFilePath(path), QString::fromUtf8(file.readAll()));
    }
    EXPECT_GT(files, 500);
    EXPECT_TRUE(found.isEmpty()) << "these includes break the layers (a piece two modules use goes to app/; a page of "
                                    "another module opens through an opener the runner wires):\n"
                                 << found.join(u'\n').toStdString();
}

}  // namespace
