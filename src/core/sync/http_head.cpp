/*
 * Finds where a request's head ends in the bytes received so far, then parses it in one pass.
 * httpHeadEnd gives the length that readHttpHead takes, so it has to succeed first. The request
 * line is checked before the headers, and the first bad line stops the parse. Method and path may
 * already be filled in by then, so a caller must look at `valid` before any other field.
 */
#include "core/sync/http_head.h"

#include <QList>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace vantrel::sync {
namespace {

bool isUpperWord(const QByteArray& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Header names are tokens: visible ASCII without separators.
bool isToken(const QByteArray& s) {
    static constexpr char kSeparators[] = "()<>@,;:\\\"/[]?={} \t";
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](char c) {
        // A byte of 0x80 or above fails here whether char is signed or not; the -1 leaves out the
        // array's closing NUL.
        return c > 0x20 && c < 0x7f && !std::char_traits<char>::find(kSeparators, sizeof kSeparators - 1, c);
    });
}

// The decoded path of an origin-form ("/a/b?q") or absolute ("http://host/a/b?q") target.
std::optional<QString> pathOf(const QByteArray& target) {
    const QByteArray lower = target.left(8).toLower();
    if (lower.startsWith("http://") || lower.startsWith("https://")) {
        const QUrl url = QUrl::fromEncoded(target, QUrl::TolerantMode);
        if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
        return url.path();
    }
    if (!target.startsWith('/')) return std::nullopt;
    qsizetype end = target.indexOf('?');
    // Whichever comes first ends the path: "/a?b#c" and "/a#b?c" both give "/a".
    if (const qsizetype hash = target.indexOf('#'); hash >= 0 && (end < 0 || hash < end)) end = hash;
    QUrl url;
    // Setting the path alone keeps "//a/b" from being read as host "a".
    url.setPath(QString::fromLatin1(end < 0 ? target : target.left(end)), QUrl::TolerantMode);
    return url.path();
}

}  // namespace

qsizetype httpHeadEnd(QByteArrayView bytes) {
    const qsizetype end = bytes.indexOf(QByteArrayView("\r\n\r\n"));
    return end < 0 ? -1 : end + 4;
}

HttpHead readHttpHead(QByteArrayView bytes, qint64 length) {
    HttpHead h;
    h.length = length;
    // Needs 4 <= length <= bytes.size(). Dropping the closing "\r\n\r\n" avoids empty last lines,
    // which the colon check below would refuse.
    const QList<QByteArray> lines = bytes.first(length - 4).toByteArray().split('\n');
    auto unterminated = [](const QByteArray& line) { return line.endsWith('\r') ? line.chopped(1) : line; };

    const QList<QByteArray> request = unterminated(lines.value(0)).split(' ');
    if (request.size() != 3 || !isUpperWord(request[0]) || (request[2] != "HTTP/1.1" && request[2] != "HTTP/1.0"))
        return h;
    const std::optional<QString> path = pathOf(request[1]);
    if (!path) return h;
    h.method = request[0];
    h.path = *path;

    std::optional<qint64> contentLength;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = unterminated(lines[i]);
        const qsizetype colon = line.indexOf(':');
        // Position 0 is an empty name, -1 no colon. A folded line starting with a space fails
        // isToken.
        if (colon <= 0 || !isToken(line.left(colon))) return h;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            // Digits only (no sign, no spaces inside) and at most 18 of them, so it fits.
            const bool digits = !value.isEmpty() && value.size() <= 18 &&
                                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) return h;
            const qint64 n = value.toLongLong();
            // Equal repeats pass, compared as numbers: "5" and "05" agree.
            if (contentLength && *contentLength != n) return h;  // two lengths that disagree
            contentLength = n;
        } else if (name == "transfer-encoding") {
            h.chunked = true;
        } else if (name == "expect" && value.toLower() == "100-continue") {
            h.expectsContinue = true;
        }
    }
    h.bodyLength = contentLength.value_or(0);
    h.valid = true;
    return h;
}

}  // namespace vantrel::sync
