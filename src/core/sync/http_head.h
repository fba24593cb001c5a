#pragma once
// The head of one HTTP/1.x request (request line and headers), read as far as replication needs:
// the method, the path and what the headers say about the body. Nothing else is kept.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vantrel::sync {

struct HttpHead {
    bool valid = false;
    QByteArray method;      // as sent: upper-case letters
    QString path;           // percent-decoded, without query or fragment
    qint64 length = 0;      // bytes of the request line and headers, the blank line included
    qint64 bodyLength = 0;  // Content-Length, 0 when absent
    bool chunked = false;   // a Transfer-Encoding was given
    bool expectsContinue = false;
};

// The end of the head in `bytes` (the index just past "\r\n\r\n"), or -1 while it is incomplete.
qsizetype httpHeadEnd(QByteArrayView bytes);

// Reads the head `bytes[0, length)`, which ends with the blank line. Invalid: a request line
// other than "METHOD target HTTP/1.0|1.1" with an origin-form ("/…") or absolute http(s) target,
// a header line without a name, a Content-Length that is not 1 to 18 digits, or two that differ.
HttpHead readHttpHead(QByteArrayView bytes, qint64 length);

}  // namespace vantrel::sync
