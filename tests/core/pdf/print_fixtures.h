#pragma once
// The print tests' fixtures (tests/data/print), read with render_fixture's own reader.

#include "pdf_tools.h"
#include "print_fixture.h"

#include "core/print/pdf_fonts.h"
#include "test_paths.h"

namespace vantrel::test {

inline fixture::PrintFixture printFixture(const QString& name) {
    return fixture::readPrintFixture(QStringLiteral(VANTREL_TEST_DATA "/print/") + name + QStringLiteral(".json"));
}

// Renders a fixture into the folder as <name>.pdf and returns the file's path.
inline QString renderInto(const PdfFolder& folder, const QString& name, const fixture::PrintFixture& f) {
    return folder.write(name, fixture::renderPrintFixture(f, pdfFonts()));
}

}  // namespace vantrel::test
