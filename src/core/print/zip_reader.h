#pragma once
// A ZIP archive read from memory: look entries up by name and inflate them under a size cap.
//
//   ZipReader zip(bytes);                       // throws ZipReadError when it is no archive
//   if (auto xml = zip.read(QStringLiteral("xl/workbook.xml"), 200 << 20)) …
//
// The cap counts the bytes actually inflated, not the size the entry's header claims, so a
// crafted entry cannot make the reader hold more than the cap.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vantrel::print {

// The bytes are not a readable archive, or an entry is damaged or larger than the cap.
class ZipReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ZipReader {
public:
    explicit ZipReader(QByteArray archive);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Whether an entry of exactly this name (UTF-8, case-sensitive) exists.
    bool contains(const QString& name) const;
    // The entry's inflated bytes; none when there is no such entry. ZipReadError when the entry
    // cannot be inflated (damaged, encrypted, unknown method) or holds more than maxBytes.
    std::optional<QByteArray> read(const QString& name, qint64 maxBytes) const;

private:
    struct Handles;
    // libzip reads straight from these bytes, so they are kept (and declared first to outlive it).
    QByteArray bytes_;
    std::unique_ptr<Handles> h_;
};

}  // namespace vantrel::print
