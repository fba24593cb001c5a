// One keystroke of the global search on a busy store: 100 000 products and 20 000 parties matched
// in memory, 200 000 documents matched by number in the store. The texts range from a common one
// (many hits, the lists stop at 8) to one that matches nothing (every row read).
#include "bench_support.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/global_search.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace vantrel;

namespace {

constexpr int64_t kProducts = 100000;
constexpr int64_t kParties = 20000;
constexpr int64_t kDocuments = 200000;

// Only the documents go into the database; the products and parties exist only in these vectors.
// Members are destroyed in reverse order, so `db` goes before `dir` removes the folder holding its
// file.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::vector<db::Product> products;
    std::vector<db::Party> customers;
    std::vector<db::Party> suppliers;

    Store() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path());
        db->transaction([](db::Session& s) {
              // The recursion ends at i = 199 999, giving exactly `kDocuments` rows. Multiples of
              // 3 become invoices, so 66 667 numbers start with FA- and 133 333 with TK-.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, total) "
                            "SELECT printf('d%07d', i), 1700000000, 1700000000, "
                            "CASE WHEN i % 3 = 0 THEN 'invoice' ELSE 'receipt' END, "
                            "CASE WHEN i % 3 = 0 THEN printf('FA-2024-%06d', i) ELSE printf('TK-2024-%06d', i) END, "
                            "1700000000, 1000 + i % 50000 FROM n"),
                        {kDocuments});
              return 0;
          })
            .waitForFinished();
        products.reserve(kProducts);
        for (int64_t i = 0; i < kProducts; ++i) {
            db::Product p;
            p.id = QStringLiteral("p%1").arg(i);
            p.name = QStringLiteral("Produit %1 boîte %2").arg(i).arg(i % 97);
            // Padding to ten digits keeps each barcode at 13 characters: i = 42 gives
            // 6130000000042.
            p.barcode = QStringLiteral("613%1").arg(i, 10, 10, QLatin1Char('0'));
            p.price = 1000 + i;
            products.push_back(std::move(p));
        }
        for (int64_t i = 0; i < kParties; ++i) {
            db::Party p;
            p.id = QStringLiteral("c%1").arg(i);
            // One party in five is a supplier: 4 000 against 16 000 customers. For i = 1234 the
            // remainder is 4, so "Client 1234" is a supplier with phone "0555 012 34".
            p.kind = i % 5 == 4 ? QStringLiteral("supplier") : QStringLiteral("customer");
            p.name = QStringLiteral("Client %1").arg(i);
            p.phone = QStringLiteral("0555 %1 %2").arg(i / 100, 3, 10, QLatin1Char('0')).arg(i % 100, 2, 10, QLatin1Char('0'));
            (i % 5 == 4 ? suppliers : customers).push_back(std::move(p));
        }
    }
};

// `keystroke` dereferences this without a check, so it must be set before a benchmark runs.
Store* store = nullptr;

// The three lookups run one after another, so an iteration's elapsed time is their sum.
void keystroke(benchmark::State& state, const QString& typed) {
    for (auto _ : state) {
        auto products = matchProducts(store->products, typed);
        auto parties = matchParties(store->customers, store->suppliers, typed);
        // The task holds its own copy of `typed`, and `result()` blocks until the search is done,
        // which keeps that wait inside the iteration.
        auto documents = store->db->run([typed](db::Session& s) { return findDocumentsIn(s, typed); }).result();
        benchmark::DoNotOptimize(products);
        benchmark::DoNotOptimize(parties);
        benchmark::DoNotOptimize(documents);
    }
}

void BM_SearchCommonText(benchmark::State& state) { keystroke(state, QStringLiteral("fa-")); }
// Only one generated text contains these digits: invoice FA-2024-199998, as 199 998 is a multiple
// of 3 and product and party indexes stop far below it.
void BM_SearchRareText(benchmark::State& state) { keystroke(state, QStringLiteral("199998")); }
void BM_SearchNoMatch(benchmark::State& state) { keystroke(state, QStringLiteral("zzzq")); }

BENCHMARK(BM_SearchCommonText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchRareText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchNoMatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, [] {
        // Being static, the store is built once and outlives this callback, so the pointer stays
        // valid during the runs.
        static Store s;
        store = &s;
    });
}
