#pragma once
// What the import tests share: the workbooks written by make_workbooks.py (once per build), a
// store with an ImportService on it, and counts read back with the sqlite3 program.

#include <gtest/gtest.h>

#include "core/services/product_import.h"
#include "core/services/shop_fixture.h"

#include <QFile>
#include <QProcess>

#include <memory>

#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "test_paths.h"

namespace vantrel::test {

// The workbooks make_workbooks.py wrote into the build folder.
inline QString workbookDir() { return QStringLiteral(VANTREL_IMPORT_WORKBOOKS); }

inline QByteArray workbook(const QString& name) {
    QFile f(workbookDir() + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "no workbook " << name.toStdString();
    return f.readAll();
}

inline QByteArray utf8(const char* text) { return QByteArray(text); }

// A fresh store (ShopFixture's) with an ImportService on it.
class ImportStore : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        importer = std::make_unique<ImportService>(*db, QStringLiteral("dev-1"));
        // The store opens at its first statement: open it before the sqlite3 program looks at the file.
        sync([](db::Session& s) { s.queryOne(QStringLiteral("SELECT 1 AS one")); });
    }

    ImportResult importCsv(const QByteArray& csv, int64_t defaultVat = 0,
                           std::optional<QString> userId = QStringLiteral("u-1")) {
        const SheetData sheet = ImportService::read(csv, QStringLiteral("list.csv"));
        return await(importer->importProducts(sheet, ImportService::guessMapping(sheet.header), defaultVat, userId));
    }

    // One value read by the sqlite3 program from the store file, as it prints it.
    QString sqlite(const QString& sql) { return sqliteTool(db->filePath(), sql); }
    // Rows of every table the import writes, as the sqlite3 program counts them.
    QString counts() { return sqlite(countsSql()); }
    // The same read through the store, without starting a program.
    QString storeCounts() {
        return sync([](db::Session& s) { return s.queryOne(countsSql())->text(QStringLiteral("n")); });
    }
    static QString countsSql() {
        return QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM products) || ' ' || (SELECT COUNT(*) FROM categories) || ' ' || "
            "(SELECT COUNT(*) FROM stock_movements) || ' ' || (SELECT COUNT(*) FROM price_history) || ' ' || "
            "(SELECT COUNT(*) FROM audit_log) AS n");
    }

    std::unique_ptr<ImportService> importer;
};

}  // namespace vantrel::test
