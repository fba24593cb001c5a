/*
 * Reopens a finished PDF from memory with qpdf, puts the author into its information dictionary
 * and serialises the result again; any std::exception on the way comes out as a std::runtime_error
 * with the cause appended.
 */
#include "core/print/pdf_metadata.h"

#include "core/print/qpdf_bytes.h"

// No use of qpdf's old PointerHolder: silence its transition notice.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace vantrel::pdf {

QByteArray withPdfAuthor(const QByteArray& bytes, const QString& author) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document.pdf", bytes.constData(), size_t(bytes.size()));
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // The trailer must refer to Info indirectly, so a PDF without one gets a new indirect
        // dictionary.
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(author.toStdString()));
        return qpdfBytes(pdf);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot set the PDF author: ") + e.what());
    }
}

}  // namespace vantrel::pdf
