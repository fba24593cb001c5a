#include "app/theme/images_in_memory.h"

#include <QHash>
#include <QHashFunctions>
#include <QMutex>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace vantrel {

namespace {

// Qt's resource format (the one `rcc -binary` writes), version 1, big-endian throughout: a header,
// a tree of 14-byte nodes (the root folder, then its files sorted by the hash of their names), the
// names (length, hash, UTF-16) and the files' bytes (length, bytes).
constexpr quint16 kDirectory = 0x02;
constexpr quint16 kAnyTerritory = 0;
constexpr quint16 kLanguageC = 1;

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

struct File {
    QString name;
    QByteArray bytes;
    quint32 hash = 0;
};

// One folder of files as a resource that QResource::registerResource takes.
QByteArray resourceOf(std::vector<File> files) {
    for (File& f : files) f.hash = qt_hash(f.name);
    // A folder's entries are looked up by a binary search on their hashes.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.hash < b.hash; });

    QByteArray names;
    QByteArray data;
    std::vector<std::pair<quint32, quint32>> offsets;  // name, data
    for (const File& f : files) {
        offsets.emplace_back(quint32(names.size()), quint32(data.size()));
        put16(names, quint16(f.name.size()));
        put32(names, f.hash);
        for (QChar c : f.name) put16(names, c.unicode());
        put32(data, quint32(f.bytes.size()));
        data.append(f.bytes);
    }

    QByteArray tree;
    put32(tree, 0);  // the root's name is never read
    put16(tree, kDirectory);
    put32(tree, quint32(files.size()));
    put32(tree, 1);  // its first entry: the node after it
    for (const auto& [name, at] : offsets) {
        put32(tree, name);
        put16(tree, 0);
        put16(tree, kAnyTerritory);
        put16(tree, kLanguageC);
        put32(tree, at);
    }

    constexpr quint32 kHeader = 20;
    QByteArray out("qres");
    put32(out, 1);
    put32(out, kHeader);
    put32(out, kHeader + quint32(tree.size() + names.size()));
    put32(out, kHeader + quint32(tree.size()));
    out.append(tree).append(names).append(data);
    return out;
}

}  // namespace

QString keepImageInMemory(const QString& name, const std::function<QByteArray(int scale)>& draw) {
    static QMutex guard;
    // Registered resources read their bytes in place: each stays here for the program's life.
    static QHash<QString, std::pair<QString, QByteArray>> kept;
    const QMutexLocker locked(&guard);
    if (const auto found = kept.constFind(name); found != kept.cend()) return found->first;

    const QByteArray png = draw(1);
    if (png.isEmpty()) return {};
    const QByteArray png2x = draw(2);
    std::vector<File> files{{QStringLiteral("mark.png"), png}};
    if (!png2x.isEmpty()) files.push_back({QStringLiteral("mark@2x.png"), png2x});
    QByteArray resource = resourceOf(std::move(files));
    const QString root = QStringLiteral("/look/") + name;
    if (!QResource::registerResource(reinterpret_cast<const uchar*>(resource.constData()), root)) return {};
    const QString path = QLatin1Char(':') + root + QStringLiteral("/mark.png");
    kept.insert(name, {path, std::move(resource)});
    return path;
}

}  // namespace vantrel
