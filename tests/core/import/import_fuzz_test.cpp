// Mutated CSV texts and workbooks (fixed seed): reading never crashes and fails only with the
// import's own errors; an import that fails leaves every count of the store as it was.
#include "import_support.h"

#include "core/db/db_errors.h"
#include "core/print/zip_writer.h"
#include "core/services/service_errors.h"

#include <random>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using ImportFuzz = ImportStore;

// Every draw comes from one generator, so adding, removing or moving a draw changes all later
// mutations of the run.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    // n must be at least 1: below(0) would ask for the range 0 to -1, which the distribution does
    // not allow.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Works on its own copy, so the caller's text stays intact for the next round; the 1 to 6
    // edits build on each other.
    QByteArray mutate(QByteArray bytes) {
        static const QByteArray kSpecial = QByteArrayLiteral("\";,|\t\r\n<>/=&#x0 AZ9.-%\xEF\xBB\xBF\xC3\xFF");
        const int edits = 1 + below(6);
        for (int e = 0; e < edits; ++e) {
            const int at = bytes.isEmpty() ? 0 : below(int(bytes.size()));
            switch (below(5)) {
            case 0: if (!bytes.isEmpty()) bytes[at] = char(below(256)); break;
            case 1: bytes.insert(at, kSpecial[below(int(kSpecial.size()))]); break;
            case 2: bytes.remove(at, 1 + below(8)); break;
            // The + 1 keeps the draw valid on empty bytes; a start at the very end copies nothing.
            case 3: bytes.insert(at, bytes.mid(below(int(bytes.size()) + 1), 1 + below(40))); break;
            // Cuts in only a quarter of these draws, one edit in twenty overall, so most files
            // keep their tail.
            default: if (below(4) == 0) bytes.truncate(at); break;
            }
        }
        return bytes;
    }

private:
    std::mt19937 rng_;
};

// Reads; returns the sheet or none, failing the test on any error but the import's own.
std::optional<SheetData> tryRead(const QByteArray& bytes, const QString& name) {
    try {
        return ImportService::read(bytes, name);
    } catch (const ImportException&) {
    } catch (const RefusedException& e) {
        // Any other code fails the test but still returns none, so the loop goes on.
        EXPECT_TRUE(e.code() == Refusal::SheetMalformed || e.code() == Refusal::SheetTooLarge) << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected failure: " << e.what();
    }
    return std::nullopt;
}

// Packs the parts after they were mutated, so the damage sits in the XML and the archive around it
// stays whole.
QByteArray workbookOf(const QByteArray& sheetXml, const QByteArray& sharedXml) {
    print::ZipWriter zip;
    zip.add(QStringLiteral("xl/sharedStrings.xml"), sharedXml);
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    return zip.finish();
}

TEST_F(ImportFuzz, MutatedFilesNeverCrash) {
    Mutator m(20240531);
    // The added row holds a quoted separator, a decimal comma and a doubled quote: "8""" stands
    // for 8" in the cost column.
    const QByteArray csv = ImportService::templateCsv(QStringLiteral("fr")) +
                           utf8("\"Thé; vert\";;12,5;\"8\"\"\";3;Boissons;kg;19%;1\r\nsep=;\r\n;;;\r\n");
    const QByteArray shared = "<sst><si><t>Name</t></si><si><r><t>Pr</t></r><r><t>ice</t></r></si><si><t>Tea</t></si></sst>";
    // Undamaged, this is Name, a gap at B1, Price (shared string 1, split over two runs), then
    // Tea, x, 12.5.
    const QByteArray sheet =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" t=\"inlineStr\"><is><t>x</t></is></c>"
        "<c r=\"C2\"><v>12.5</v></c></row></sheetData></worksheet>";
    const QByteArray books[] = {workbook(QStringLiteral("book.xlsx")), workbook(QStringLiteral("numbers.xlsx")),
                                workbookOf(sheet, shared)};

    int imports = 0;
    for (int i = 0; i < 800; ++i) {
        std::optional<SheetData> read;
        switch (i % 4) {
        case 0: read = tryRead(m.mutate(csv), QStringLiteral("f.csv")); break;
        case 1: read = tryRead(m.mutate(books[m.below(3)]), QStringLiteral("f.xlsx")); break;  // the archive itself
        case 2: read = tryRead(workbookOf(m.mutate(sheet), shared), QStringLiteral("f.xlsx")); break;
        default: read = tryRead(workbookOf(sheet, m.mutate(shared)), QStringLiteral("f.xlsx")); break;
        }
        // A multiple of 8 is also one of 4, so only CSV texts get imported, at most 100 of the 800
        // rounds.
        if (!read || i % 8 != 0) continue;
        ++imports;
        // Taken anew each time, since products from earlier successful imports stay in the store.
        const QString before = storeCounts();
        try {
            await(importer->importProducts(*read, ImportService::guessMapping(read->header), 1900, std::nullopt));
        } catch (const ImportException& e) {
            EXPECT_EQ(e.code(), QStringLiteral("no_name"));
            EXPECT_EQ(storeCounts(), before);
        } catch (const std::exception& e) {  // a value the store refuses: nothing of the file stays
            EXPECT_EQ(storeCounts(), before) << e.what();
        }
    }
    // Guards against a run that passes because hardly any mutated text was still readable; failed
    // imports count too.
    EXPECT_GT(imports, 10);
}

}  // namespace
