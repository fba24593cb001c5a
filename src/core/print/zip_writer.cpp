#include "core/print/zip_writer.h"

#include "core/print/zip_handles.h"

#include <stdexcept>
#include <string>

namespace vantrel::print {
namespace {

// 1980-01-01 00:00:00 in MS-DOS form: date = (year − 1980) << 9 | month << 5 | day, time = 0.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// zlib's own default. libzip's default is the strongest level, which on the repetitive XML of a
// large sheet takes several times as long for under one percent less.
constexpr zip_uint32_t kDeflateLevel = 6;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    throw std::runtime_error(std::string(what) + ": " + detail);
}

}  // namespace

struct ZipWriter::Handles {
    ZipSourcePtr buffer;    // where the archive is written; our own reference, kept past close
    ZipArchivePtr archive;  // null once finished
};

ZipWriter::ZipWriter() : h_(std::make_unique<Handles>()) {
    ZipError error;
    h_->buffer.reset(zip_source_buffer_create(nullptr, 0, 0, error.get()));
    if (!h_->buffer) fail("zip buffer", error.text());
    zip_t* archive = zip_open_from_source(h_->buffer.get(), ZIP_TRUNCATE, error.get());
    if (!archive) fail("zip open", error.text());  // the buffer is still ours and is freed with h_
    // The archive now owns one reference to the buffer; this one keeps it alive after zip_close.
    zip_source_keep(h_->buffer.get());
    h_->archive.reset(archive);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::add(const QString& name, QByteArray data) {
    zip_t* archive = h_->archive.get();
    if (!archive) throw std::logic_error("zip already finished");
    contents_.push_back(std::move(data));
    const QByteArray& bytes = contents_.back();
    ZipSourcePtr source(zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0));
    if (!source) fail("zip entry", zip_strerror(archive));
    const QByteArray utf8Name = name.toUtf8();
    const zip_int64_t index = zip_file_add(archive, utf8Name.constData(), source.get(), ZIP_FL_ENC_UTF_8);
    if (index < 0) fail("zip add", zip_strerror(archive));
    source.release();  // the archive owns it from here
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, kDeflateLevel) < 0) fail("zip compression", zip_strerror(archive));
    if (zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0) < 0) fail("zip time", zip_strerror(archive));
}

QByteArray ZipWriter::finish() {
    zip_t* archive = h_->archive.get();
    if (!archive) throw std::logic_error("zip already finished");
    if (zip_close(archive) < 0) fail("zip close", zip_strerror(archive));  // h_ discards it
    h_->archive.release();  // closed and freed by zip_close

    zip_source_t* buffer = h_->buffer.get();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
        fail("zip size", zip_error_strerror(zip_source_error(buffer)));
    if (zip_source_open(buffer) < 0) fail("zip read", zip_error_strerror(zip_source_error(buffer)));
    QByteArray out(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < out.size()) {
        const zip_int64_t n =
            zip_source_read(buffer, out.data() + done, static_cast<zip_uint64_t>(out.size() - done));
        if (n <= 0) break;
        done += static_cast<qsizetype>(n);
    }
    zip_source_close(buffer);
    if (done != out.size()) fail("zip read", "short read of the archive buffer");
    contents_.clear();
    return out;
}

}  // namespace vantrel::print
