/*
 * Opens a ZIP archive held in memory through libzip and copies single entries out of it. The
 * constructor goes from bytes to source to open archive, and both lookups then work on that one
 * handle. Failures to open or inflate become ZipReadError with libzip's own message, while a name
 * that is not found is an ordinary result.
 */
#include "core/print/zip_reader.h"

#include "core/print/zip_handles.h"

#include <algorithm>
#include <string>

namespace vantrel::print {
namespace {

struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

constexpr qsizetype kChunk = 64 * 1024;

}  // namespace

struct ZipReader::Handles {
    ZipArchivePtr archive;  // read-only: discarding it writes nothing
};

ZipReader::ZipReader(QByteArray archive) : bytes_(std::move(archive)), h_(std::make_unique<Handles>()) {
    ZipError error;
    // The 0 tells libzip not to free the buffer, which stays the property of bytes_.
    ZipSourcePtr source(zip_source_buffer_create(bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0,
                                                 error.get()));
    if (!source) throw ZipReadError("zip buffer: " + error.text());
    zip_t* zip = zip_open_from_source(source.get(), ZIP_RDONLY, error.get());
    if (!zip) throw ZipReadError("not a zip archive: " + error.text());  // the source is still ours
    source.release();  // the archive owns it from here
    h_->archive.reset(zip);
}

// Defined here because unique_ptr needs the complete Handles type to delete it.
ZipReader::~ZipReader() = default;

bool ZipReader::contains(const QString& name) const {
    return zip_name_locate(h_->archive.get(), name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipReader::read(const QString& name, qint64 maxBytes) const {
    zip_t* zip = h_->archive.get();
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), 0);
    if (index < 0) return std::nullopt;
    ZipFilePtr file(zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0));
    if (!file) throw ZipReadError("zip entry " + name.toStdString() + ": " + zip_strerror(zip));

    QByteArray out;
    for (;;) {
        // Never more than one byte past the cap: that byte is enough to know the entry is too large.
        const qint64 room = maxBytes + 1 - out.size();
        // With a cap of 100 the first read asks for 101 bytes. An entry of exactly 100 leaves room
        // for 1 more, and the next read returns 0 and ends the loop; an entry of 101 is refused.
        const qsizetype want = static_cast<qsizetype>(std::min<qint64>(kChunk, room));
        const qsizetype at = out.size();
        out.resize(at + want);
        const zip_int64_t n = zip_fread(file.get(), out.data() + at, static_cast<zip_uint64_t>(want));
        if (n < 0) throw ZipReadError("zip entry " + name.toStdString() + ": " + zip_file_strerror(file.get()));
        // Cuts off the part of the chunk that was not filled, so out.size() counts real bytes
        // before it is compared with the cap.
        out.resize(at + static_cast<qsizetype>(n));
        if (out.size() > maxBytes) throw ZipReadError("zip entry " + name.toStdString() + " is too large");
        if (n == 0) break;
    }
    return out;
}

}  // namespace vantrel::print
