#pragma once
// A replication request's body opened straight from the bytes that came over the network.
//
// The body may be up to 64 MiB. Opening it as text (SyncService::open) takes a UTF-16 copy and a
// Latin-1 copy of it before anything is checked; here it is checked as UTF-8 where it lies,
// decoded from base64 in its own buffer and opened, so that a body that does not carry the code
// costs little more than itself. The outcome is the one SyncService::open gives for the body's
// text (read as strict UTF-8, without a byte-order mark).

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace vantrel::sync {

struct OpenedRequest {
    enum class Outcome {
        NotUtf8,  // the body is not valid UTF-8
        Refused,  // it does not open to a JSON object under the key
        Opened,
    };
    Outcome outcome = Outcome::Refused;
    QJsonObject message;  // when opened
};

// Pass the body moved in (not shared with anything else): its buffer is reused for the decoding.
OpenedRequest openSealedRequest(QByteArray body, const QByteArray& key);

// The message inside base64-decoded sealed bytes: none unless they open under `key` to strict
// UTF-8 holding a JSON object. The sealed bytes are released before the message is parsed.
std::optional<QJsonObject> openDecodedMessage(QByteArray sealed, const QByteArray& key);

}  // namespace vantrel::sync
