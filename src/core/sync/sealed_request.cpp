#include "core/sync/sealed_request.h"

#include "core/sync/sealed_box.h"

#include <QChar>
#include <QJsonDocument>
#include <QJsonParseError>

#include <optional>

namespace vantrel::sync {
namespace {

bool isContinuation(char c) { return (static_cast<uchar>(c) & 0xC0) == 0x80; }

// The code point of the valid UTF-8 sequence that starts at `at`, and its length.
std::pair<char32_t, qsizetype> codePointAt(const QByteArray& s, qsizetype at) {
    const auto b = [&](qsizetype i) { return static_cast<char32_t>(static_cast<uchar>(s[at + i])); };
    const char32_t lead = b(0);
    if (lead < 0x80) return {lead, 1};
    if (lead < 0xE0) return {((lead & 0x1F) << 6) | (b(1) & 0x3F), 2};
    if (lead < 0xF0) return {((lead & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F), 3};
    return {((lead & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F), 4};
}

}  // namespace

OpenedRequest openSealedRequest(QByteArray body, const QByteArray& key) {
    using Outcome = OpenedRequest::Outcome;
    if (!body.isValidUtf8()) return {Outcome::NotUtf8, {}};

    // The text's ends as the decoder and QString::trimmed leave them: a byte-order mark in front
    // is not part of the text, and white space at both ends (Unicode's too) is ignored.
    qsizetype begin = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype end = body.size();
    while (begin < end) {
        const auto [c, length] = codePointAt(body, begin);
        if (!QChar::isSpace(c)) break;
        begin += length;
    }
    while (end > begin) {
        qsizetype start = end - 1;
        while (start > begin && isContinuation(body[start])) --start;
        if (!QChar::isSpace(codePointAt(body, start).first)) break;
        end = start;
    }
    // Base64 is ASCII; any other character makes the text something else.
    for (qsizetype i = begin; i < end; ++i)
        if (static_cast<uchar>(body[i]) > 0x7f) return {Outcome::Refused, {}};
    body.truncate(end);
    body.remove(0, begin);  // in place: the body is not shared

    auto decoded = QByteArray::fromBase64Encoding(std::move(body), QByteArray::Base64Encoding |
                                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return {Outcome::Refused, {}};
    decoded.decoded.squeeze();  // a quarter of the buffer is no longer used
    std::optional<QJsonObject> message = openDecodedMessage(std::move(decoded.decoded), key);
    if (!message) return {Outcome::Refused, {}};
    return {Outcome::Opened, std::move(*message)};
}

std::optional<QJsonObject> openDecodedMessage(QByteArray sealed, const QByteArray& key) {
    if (sealed.size() < kSealNonceBytes + kSealTagBytes) return std::nullopt;
    std::optional<QByteArray> plain = openBytes(key, sealed);
    sealed = QByteArray();  // the sealed bytes go before the message is parsed
    // QJsonDocument would quietly replace a malformed UTF-8 sequence; the format says strict.
    if (!plain || !plain->isValidUtf8()) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*plain, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

}  // namespace vantrel::sync
