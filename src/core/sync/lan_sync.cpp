// The client PC's side of replication over the local network: exchanges with the main PC until
// neither side has more.
#include "core/db/app_database.h"
#include "core/db/letter_wait.h"
#include "core/sync/http_exchange.h"
#include "core/sync/sync_internal.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_steps.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace vantrel::sync {
namespace {

using detail::valueOr;

// http://host:port/sync for an address as the user typed it.
QUrl exchangeUrl(const QString& typed) {
    const QString hostPort = SyncService::hostWithPort(typed);
    QString host = hostPort;
    int port = kLanSyncPort;
    QHostAddress bare;
    // A bare IPv6 address keeps its colons: they are no port, and the URL needs it in brackets.
    if (!(bare.setAddress(hostPort) && bare.protocol() == QAbstractSocket::IPv6Protocol)) {
        const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
        host = hostPort.left(colon);
        bool ok = false;
        const QString portText = hostPort.mid(colon + 1);
        port = portText.toInt(&ok);
        const bool digits = !portText.isEmpty() && std::all_of(portText.begin(), portText.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (!ok || !digits || port < 1 || port > 65535) port = -1;
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QStringLiteral("/sync"));
    if (port < 0 || host.isEmpty() || !url.isValid() || url.host().isEmpty())
        throw SyncProtocolError(QStringLiteral("not a usable address: ") + typed.trimmed());
    return url;
}

// This PC's side of one exchange, read in one unit of work.
struct Round {
    bool reset = false;  // the cursors were started over since the sync began: no more exchanges
    int64_t pushed = 0;  // own log position delivered so far
    int64_t pulled = 0;  // the main PC's log position received so far
    // The two cursors as stored (none: absent), to see whether they were reset meanwhile.
    std::optional<QString> pushedMark, pulledMark;
    SyncBatch batch;     // own changes after `pushed`
    QString device;      // this PC's device id ("" when it has none yet)
    QString letter;      // the number letter it asks for
};

// The main PC was restored from a backup since this PC last heard of it (its answer's
// "restored" changed): what this PC had sent it may be gone, so every row this PC holds is
// offered again. A PC that had pushed nothing before this exchange offers everything anyway.
// Gives whether it did.
bool offerAgainAfterRestore(db::Session& s, const SyncService::Lookup& l, const std::optional<QString>& restored,
                            int64_t pushedBefore) {
    if (!restored) return false;
    const QString key = QStringLiteral("sync_hub_restored");
    const std::optional<QString> known = s.setting(key);
    if (known == restored) return false;
    const bool offer = known || pushedBefore > 0;
    s.transaction([&](db::Session& t) {
        if (offer) detail::logEveryRowIn(t, l);
        t.setSetting(key, *restored);
    });
    return offer;
}

// How an answer was taken in.
enum class Outcome {
    applied,
    offerAgain,    // the main PC was restored: this PC's rows go to it again
    cursorsReset,  // this PC was restored or wiped meanwhile: nothing was written
};

class LanSync : public detail::SyncRun {
public:
    LanSync(db::AppDatabase& db, QUrl url, QString code, LanSyncOptions options)
        : SyncRun(db, options.stopAsked), service_(db), url_(std::move(url)), code_(std::move(code)),
          options_(std::move(options)) {
        manager_.setProxy(QNetworkProxy::NoProxy);  // the main PC is on this network
    }

    QFuture<int> start() {
        QFuture<int> future = begin();
        setUpThen(service_.lookup(), [this] { nextExchange(); });
        return future;
    }

private:

    void nextExchange() {
        if (exchanges_ >= options_.maxExchanges) return finish(received_);  // the next sync goes on from here
        if (stopped(received_)) return;
        ++exchanges_;
        if (storeGone()) return;
        continueOn(this, db_->run([l = service_.lookup(), generation = generation_](db::Session& s) {
                     Round r;
                     if (cursorGenerationIn(s) != generation) {
                         r.reset = true;
                         return r;
                     }
                     r.pushedMark = s.setting(QStringLiteral("sync_pushed"));
                     r.pulledMark = s.setting(QStringLiteral("sync_pulled"));
                     r.pushed = detail::integerSetting(s, QStringLiteral("sync_pushed"));
                     r.pulled = detail::integerSetting(s, QStringLiteral("sync_pulled"));
                     r.batch = detail::changesSinceIn(s, l, r.pushed, 500);
                     r.device = s.setting(QStringLiteral("device_id")).value_or(QString());
                     // A letter typed or wished for is asked for, and never numbered under before
                     // the main PC gives it; otherwise the letter this PC holds.
                     const std::optional<QString> asked = s.setting(QString::fromLatin1(db::kLetterAskedKey));
                     r.letter = asked ? *asked : s.setting(QStringLiteral("number_suffix")).value_or(QString());
                     return r;
                 })).then([this](QFuture<Round> done) {
                     auto round = valueOr(done, failWith());
                     if (!round) return;
                     round_ = std::move(*round);
                     if (round_.reset) return finish(received_);
                     SyncMessage request;
                     request.add(QStringLiteral("since"), round_.pulled).add(QStringLiteral("rows"), round_.batch.rows);
                     // The main PC gives this PC its number letter (the one asked for when free).
                     if (!round_.device.isEmpty())
                         request.add(QStringLiteral("device"), round_.device).add(QStringLiteral("letter"), round_.letter);
                     continueOn(this, SyncService::seal(std::move(request), code_)).then(
                              [this](QFuture<QString> sealed) {
                                  if (auto text = valueOr(sealed, failWith())) send(text->toLatin1());
                              });
                 });
    }

    void send(const QByteArray& body) {
        QNetworkRequest request(url_);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
        continueOn(this, postWithLimit(manager_, request, body, options_.exchangeLimitMs)).then(
                 [this](QFuture<HttpAnswer> done) {
                     if (auto answer = valueOr(done, failWith())) onAnswer(*answer);
                 });
    }

    void onAnswer(const HttpAnswer& answer) {
        if (answer.status == 403 || answer.status == 429)
            return fail(std::make_exception_ptr(SyncRefused(QStringLiteral("code"))));
        if (answer.status != 200)
            return fail(std::make_exception_ptr(
                SyncHttpError(answer.status, QStringLiteral("HTTP ") + QString::number(answer.status))));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(answer.body);
        if (utf8.hasError())
            return fail(std::make_exception_ptr(SyncProtocolError(QStringLiteral("the answer is not valid UTF-8"))));
        continueOn(this, SyncService::open(text, code_)).then([this](QFuture<QJsonObject> opened) {
            if (auto message = valueOr(opened, failWith())) take(*message);
        });
    }

    void take(const QJsonObject& answer) {
        const QJsonValue rows = answer.value(QLatin1String("rows"));
        if (!rows.isArray())
            return fail(std::make_exception_ptr(SyncProtocolError(QStringLiteral("the answer holds no row list"))));
        const QJsonValue cursor = answer.value(QLatin1String("cursor"));
        const qint64 cursorValue = cursor.toInteger(-1);
        if (!cursor.isDouble() || cursorValue != cursor.toInteger(0))
            return fail(std::make_exception_ptr(SyncProtocolError(QStringLiteral("the answer holds no cursor"))));
        const bool theirMore = answer.value(QLatin1String("more")).toBool();
        // A main PC of an older version gives no letter: this PC keeps its own.
        const QJsonValue letter = answer.value(QLatin1String("letter"));
        const std::optional<QString> given = letter.isString() ? std::optional(letter.toString()) : std::nullopt;
        const QJsonValue restoredValue = answer.value(QLatin1String("restored"));
        const std::optional<QString> restored =
            restoredValue.isString() ? std::optional(restoredValue.toString()) : std::nullopt;
        const QJsonArray records = rows.toArray();
        if (storeGone()) return;
        // The cursors move only once the rows are in: a lost answer or a failed apply sends the
        // same changes again next time, which the later-updated_at rule makes harmless.
        continueOn(this, db_->run([l = service_.lookup(), records, pushed = round_.pushed, newPushed = round_.batch.cursor,
                           pulled = QString::number(round_.pulled), marks = std::pair(round_.pushedMark, round_.pulledMark),
                           newPulled = QString::number(cursorValue), given, restored,
                           generation = generation_](db::Session& s) {
                     // A restore or a wipe since this sync began started the cursors over, so that
                     // every row comes back: written now, they would skip what the restore lost, and
                     // the rows would land in a wiped store. The answer is dropped and the sync ends;
                     // the next one starts from the cursors as they are now. (Cursors moved by
                     // another sync are left to it the same way.)
                     if (cursorGenerationIn(s) != generation ||
                         std::pair(s.setting(QStringLiteral("sync_pushed")), s.setting(QStringLiteral("sync_pulled"))) != marks)
                         return Outcome::cursorsReset;
                     detail::applyIn(s, l, records, false);
                     // Stored with the rows, before anything can be numbered under the old letter.
                     const auto& take = syncSteps().takeLetter;
                     if (given && take) s.transaction([&](db::Session& t) { take(t, *given); });
                     if (newPushed != pushed) s.setSetting(QStringLiteral("sync_pushed"), QString::number(newPushed));
                     if (newPulled != pulled) s.setSetting(QStringLiteral("sync_pulled"), newPulled);
                     return offerAgainAfterRestore(s, l, restored, pushed) ? Outcome::offerAgain : Outcome::applied;
                 })).then([this, count = records.size(), more = round_.batch.more || theirMore](QFuture<Outcome> done) {
                     const std::optional<Outcome> outcome = valueOr(done, failWith());
                     if (!outcome) return;
                     if (*outcome == Outcome::cursorsReset) return finish(received_);
                     received_ += static_cast<int>(count);
                     if (more || *outcome == Outcome::offerAgain) nextExchange();
                     else finish(received_);
                 });
    }

    SyncService service_;
    QUrl url_;
    QString code_;
    LanSyncOptions options_;
    QNetworkAccessManager manager_;  // one for the whole sync, gone with it
    Round round_;
    int exchanges_ = 0;
    int received_ = 0;
};

}  // namespace

QString SyncService::hostWithPort(const QString& address) {
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z]+://"));
    QString text = address.trimmed();
    text.remove(scheme);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) text.truncate(slash);
    if (!text.contains(QLatin1Char(':'))) text += QLatin1Char(':') + QString::number(kLanSyncPort);
    return text;
}

QFuture<int> SyncService::syncWith(QString address, QString code, LanSyncOptions options) {
    QUrl url;
    try {
        url = exchangeUrl(address);
    } catch (...) {
        return QtFuture::makeExceptionalFuture<int>(std::current_exception());
    }
    // Deletes itself once the future is finished.
    auto* run = new LanSync(db_, std::move(url), std::move(code), std::move(options));
    return run->start();
}

}  // namespace vantrel::sync
