#pragma once
// What the benchmarks of the owner's list of credit notes share: the shop's stores with thousands
// of credit notes left to link (each a customer's, held by an invoice of that customer and by a
// walk-in receipt of the same piece at the same price), and the whole program opened on a copy of
// one, as the owner has it.
//
// VANTREL_BENCH_STORE_DIR (an empty folder) keeps the stores there; a store made there by an
// earlier run (its ".ready" mark beside it) is used again rather than made anew.

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace vantrel {

class ReturnCaseList;
class ReturnCasesDialog;

namespace db {
class Session;
}

class AppShell;
class MainWindow;
class StoreApp;
class StoreHost;

namespace bench {

// The store with 5 000 such credit notes listed, and the one with 50 000.
inline const QString kTieStore = QStringLiteral("tie-each");
inline constexpr int kTies = 5000;
inline const QString kBigListStore = QStringLiteral("list-50000");
inline constexpr int kBigList = 50000;

// How many credit notes the store's list of those left to link holds.
int64_t listedCreditNotesIn(db::Session& s);

// The ids of case k's credit note and of its customer's invoice.
QString tieNote(int k);
QString tieInvoice(int k);

// The shop of old_stores.h with `ties` such credit notes listed in its list, under `name`.
void makeTieStore(const QString& name = kTieStore, int ties = kTies);

// The whole program on a copy of the store `store`, as a user has it: its main window at the
// screen's size, the owner signed in, the home screen shown, the notices counting the credit notes
// left to link.
struct Program {
    QTemporaryDir folder;
    std::unique_ptr<StoreHost> host;
    StoreApp* root = nullptr;
    std::unique_ptr<MainWindow> window;

    explicit Program(const QString& store);
    ~Program();
    AppShell* shell() const;
};

// The program open on `store` for every benchmark that asks for it, closed while the application
// still stands.
Program& program(const QString& store);
// Closes those programs.
void closePrograms();

// Set once a list of cases paints the text of its first row: a paint of the list's viewport while
// the model holds rows, the first row laid out with its texts, inside the region painted and among
// the rows the view finds there (indexAt asks the view's own search of the rows in a rectangle,
// the one its paint draws: a row laid out but not yet findable, as in a list laid out a batch at a
// time until its last batch, is not painted). The painting follows the event this sees, within the
// same turn of the event loop. A paint of the list still empty is not the rows painted.
class RowsPainted : public QObject {
public:
    RowsPainted();
    ~RowsPainted() override;
    bool seen = false;
    ReturnCaseList* list = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The list of credit notes shown now, if any.
ReturnCasesDialog* shownCaseList();

}  // namespace bench
}  // namespace vantrel
