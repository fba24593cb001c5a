#pragma once
// Compact JSON written in the caller's key order. QJsonObject sorts its keys, but the key order
// is part of several formats (sealed sync messages, backups, held sales, happy hour, stores.json,
// shortcuts), so those are written with this writer and parsed back with QJsonDocument.
//
// Output: no whitespace, keys in the order given, non-ASCII text written as itself (UTF-8),
// `"` `\` and control characters escaped, a real in its shortest round-trip digits with ".0"
// when whole (12.0), and a non-finite real as null.
//
//   OrderedJsonWriter w;
//   w.beginObject();
//   w.key("magic").value("vantrel-backup");
//   w.key("version").value(1);
//   w.endObject();
//   QByteArray text = w.take();
//
// Given a device, the writer streams: its buffer is written out whenever it grows past a few
// tens of kilobytes, so a backup of hundreds of megabytes never sits in memory whole.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

class QIODevice;

namespace vantrel::json {

class OrderedJsonWriter {
public:
    OrderedJsonWriter() = default;                  // collects into a buffer: take() it
    explicit OrderedJsonWriter(QIODevice* device);  // streams to the device
    OrderedJsonWriter(const OrderedJsonWriter&) = delete;
    OrderedJsonWriter& operator=(const OrderedJsonWriter&) = delete;

    OrderedJsonWriter& beginObject();
    OrderedJsonWriter& endObject();
    OrderedJsonWriter& beginArray();
    OrderedJsonWriter& endArray();
    OrderedJsonWriter& key(QStringView name);
    OrderedJsonWriter& key(const char* name) { return key(QString::fromUtf8(name)); }

    OrderedJsonWriter& null();
    OrderedJsonWriter& value(bool b);
    OrderedJsonWriter& value(int v) { return value(static_cast<int64_t>(v)); }
    OrderedJsonWriter& value(int64_t v);
    OrderedJsonWriter& value(double v);
    OrderedJsonWriter& value(QStringView text);
    OrderedJsonWriter& value(const QString& text) { return value(QStringView(text)); }
    OrderedJsonWriter& value(const char* text) { return value(QString::fromUtf8(text)); }
    // A Qt value; objects inside it come out in Qt's (sorted) key order.
    OrderedJsonWriter& value(const QJsonValue& v);
    // Text that already is one JSON value, written as it stands.
    OrderedJsonWriter& raw(QByteArrayView json);

    // The text so far (buffer mode); the writer is empty afterwards.
    QByteArray take();
    // Writes what is buffered to the device; false once any write to it has failed.
    bool flush();
    bool ok() const { return ok_; }
    // The device written to (none in buffer mode), and the system's error number right after its
    // write that failed (0 when none failed, or it told none).
    QIODevice* device() const { return device_; }
    int writeError() const { return writeError_; }

private:
    void separate();  // a comma before the second and later members of a container
    void maybeFlush();

    QIODevice* device_ = nullptr;
    QByteArray out_;
    std::vector<bool> first_;  // per open container: no member written yet
    bool afterKey_ = false;
    bool ok_ = true;
    int writeError_ = 0;
};

// JSON text of one string, quotes included, escaped as above.
void appendJsonString(QByteArray& out, QStringView text);
// The shortest text of a real that reads back to the same double ("12.0", "0.1", "1e+21").
QByteArray jsonReal(double v);

}  // namespace vantrel::json
