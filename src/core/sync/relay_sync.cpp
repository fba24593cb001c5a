// Replication through the online relay: push this PC's changes as sealed batches, then pull and
// apply the batches the shop's other devices pushed.
#include "core/db/app_database.h"
#include "core/sync/http_exchange.h"
#include "core/sync/relay_address.h"
#include "core/sync/sealed_box.h"
#include "core/sync/sync_internal.h"
#include "core/sync/sync_service.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStringDecoder>

#include <cmath>
#include <utility>

namespace vantrel::sync {
namespace {

using detail::succeeded;
using detail::valueOr;

// The shop id's salt: 13 ASCII characters, the same on every installation.
constexpr char kShopSalt[] = "vantrel-shop:";
static_assert(sizeof kShopSalt - 1 == 13);
constexpr int kShopIdBytes = 16;
constexpr int kShopIdIterations = 20000;

// A sealed batch above this many characters is read again with half the limit (down to one row).
constexpr qsizetype kMaxSealedChars = 850000;
constexpr int kPushLimit = 200;

[[noreturn]] void unexpectedAnswer() {
    throw SyncUnreachable(SyncUnreachable::Reason::unexpectedAnswer, QStringLiteral("relay: unexpected answer"));
}

// The answer's text in the charset its content type names (UTF-8 for JSON without one, Latin-1
// for anything else without one), as a JSON object; an empty text is an empty object.
QJsonObject decodeAnswer(const QByteArray& contentType, const QByteArray& body) {
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        if (p.toLower().startsWith("charset=")) {
            charset = p.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty())
        charset = mime == "application/json" ? QByteArrayLiteral("UTF-8") : QByteArrayLiteral("ISO-8859-1");
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) unexpectedAnswer();
    const QString text = decoder.decode(body);
    if (decoder.hasError()) unexpectedAnswer();
    if (text.isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) unexpectedAnswer();
    return doc.object();
}

// An entry id as this PC keeps it: a number as its decimal text, a text as itself.
QString idText(const QJsonValue& id) {
    switch (id.type()) {
    case QJsonValue::String:
        return id.toString();
    case QJsonValue::Double: {
        const double d = id.toDouble();
        if (d == std::trunc(d) && std::abs(d) < 9.0e15) return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return id.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(id.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(id.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

struct PushRound {
    bool reset = false;  // the cursors were started over since the sync began: nothing more is sent
    int64_t pushed = 0;
    std::optional<QString> mark;  // sync_cpushed as stored (none: absent)
    SyncBatch batch;
};

// The pull cursors as stored: the last entry taken (none: absent) and whether own batches are
// taken too (after a restore).
struct PullMarks {
    std::optional<QString> pulled;
    bool takeOwn = false;
    bool operator==(const PullMarks&) const = default;
};

PullMarks pullMarksIn(db::Session& s) {
    return {s.setting(QStringLiteral("sync_cpulled")), s.setting(QStringLiteral("sync_cown")).has_value()};
}

class RelaySync : public detail::SyncRun {
public:
    RelaySync(db::AppDatabase& db, QUrl url, QString shopCode, QString deviceId, RelaySyncOptions options)
        : SyncRun(db, options.stopAsked), service_(db), url_(std::move(url)), code_(SyncService::normalizeShopCode(shopCode)),
          deviceId_(std::move(deviceId)), options_(std::move(options)) {}

    QFuture<int> start() {
        QFuture<int> future = begin();
        continueOn(this, detail::offThread([code = code_] { return SyncService::shopIdFor(code); })).then(
                 [this](QFuture<QString> id) {
                     auto shop = valueOr(id, failWith());
                     if (!shop) return;
                     shopId_ = *shop;
                     setUpThen(service_.lookup(), [this] { nextPush(); });
                 });
        return future;
    }

private:

    // One relay request; `then` gets the answer object of a 200.
    template <class Then>
    void call(SyncMessage request, Then then) {
        request.add(QStringLiteral("shop"), shopId_).add(QStringLiteral("device"), deviceId_);
        QNetworkRequest http(url_);
        http.setRawHeader("Content-Type", "application/json");
        continueOn(this, postWithLimit(manager_, http, request.toJson(), options_.exchangeLimitMs)).then(
                 [this, then = std::move(then)](QFuture<HttpAnswer> done) mutable {
                     auto answer = valueOr(done, failWith());
                     if (!answer) return;
                     QJsonObject object;
                     try {
                         object = decodeAnswer(answer->contentType, answer->body);  // before the status
                         if (answer->status != 200)
                             throw SyncHttpError(answer->status, QStringLiteral("relay ") + QString::number(answer->status) +
                                                                     QLatin1Char(' ') +
                                                                     object.value(QLatin1String("error")).toString());
                     } catch (...) {
                         return fail(std::current_exception());
                     }
                     then(object);
                 });
    }

    // --- push ---
    void nextPush() {
        if (pushes_ >= options_.maxPushes) return nextPull();  // the next sync goes on from here
        if (stopped(received_)) return;
        ++pushes_;
        limit_ = kPushLimit;
        readPush();
    }

    void readPush() {
        if (storeGone()) return;
        continueOn(this, db_->run([l = service_.lookup(), limit = limit_, generation = generation_](db::Session& s) {
                     PushRound r;
                     if (cursorGenerationIn(s) != generation) {
                         r.reset = true;
                         return r;
                     }
                     r.mark = s.setting(QStringLiteral("sync_cpushed"));
                     r.pushed = detail::integerSetting(s, QStringLiteral("sync_cpushed"));
                     r.batch = detail::changesSinceIn(s, l, r.pushed, limit);
                     return r;
                 })).then([this](QFuture<PushRound> done) {
                     auto round = valueOr(done, failWith());
                     if (!round) return;
                     round_ = std::move(*round);
                     if (round_.reset) return finish(received_);
                     if (round_.batch.rows.empty()) return pushed();  // nothing to send; the cursor still moves
                     SyncMessage batch;
                     batch.add(QStringLiteral("rows"), round_.batch.rows);
                     continueOn(this, SyncService::seal(std::move(batch), code_)).then([this](QFuture<QString> sealed) {
                         auto text = valueOr(sealed, failWith());
                         if (!text) return;
                         if (text->size() > kMaxSealedChars && limit_ > 1) {
                             limit_ /= 2;  // 200, 100, 50, 25, 12, 6, 3, 1
                             return readPush();
                         }
                         SyncMessage request;
                         request.add(QStringLiteral("action"), "push").add(QStringLiteral("batch"), *text);
                         call(std::move(request), [this](const QJsonObject&) { pushed(); });
                     });
                 });
    }

    // The relay has the batch (or there was none): move the push cursor past it, unless the
    // cursors were started over meanwhile (a new shop starts pushing from the start: this batch
    // went to the old one) or moved by another sync.
    void pushed() {
        const bool more = round_.batch.more;
        if (round_.batch.cursor == round_.pushed) return more ? nextPush() : nextPull();
        if (storeGone()) return;
        continueOn(this, db_->transaction([mark = round_.mark, cursor = QString::number(round_.batch.cursor),
                                           generation = generation_](db::Session& s) {
                     if (cursorGenerationIn(s) != generation || s.setting(QStringLiteral("sync_cpushed")) != mark) return false;
                     s.setSetting(QStringLiteral("sync_cpushed"), cursor);
                     return true;
                 })).then([this, more](QFuture<bool> done) {
                     const std::optional<bool> moved = valueOr(done, failWith());
                     if (!moved) return;
                     if (!*moved) return finish(received_);
                     more ? nextPush() : nextPull();
                 });
    }

    // --- pull ---
    void nextPull() {
        if (pulls_ >= options_.maxPulls) return finish(received_);
        if (stopped(received_)) return;
        ++pulls_;
        if (storeGone()) return;
        // After a restore this PC's own batches are taken back too, until the pull has gone
        // through the whole relay once.
        continueOn(this, db_->run([generation = generation_](db::Session& s) -> std::optional<PullMarks> {
            if (cursorGenerationIn(s) != generation) return std::nullopt;  // started over: not from this shop
            return pullMarksIn(s);
        })).then([this](QFuture<std::optional<PullMarks>> done) {
            auto marks = valueOr(done, failWith());
            if (!marks) return;
            if (!*marks) return finish(received_);
            marks_ = **marks;
            SyncMessage request;
            request.add(QStringLiteral("action"), "pull");
            if (marks_.pulled && !marks_.pulled->isEmpty()) request.add(QStringLiteral("after"), *marks_.pulled);
            call(std::move(request), [this](const QJsonObject& answer) {
                entries_ = answer.value(QLatin1String("entries")).toArray();
                more_ = answer.value(QLatin1String("more")).toBool();
                take(0);
            });
        });
    }

    void take(qsizetype i) {
        if (i == entries_.size()) {
            // An empty page ends the pull even when it says there is more.
            if (more_ && !entries_.isEmpty()) return nextPull();
            return pulledAll();
        }
        if (stopped(received_)) return;
        const QJsonObject entry = entries_.at(i).toObject();
        const QJsonValue id = entry.value(QLatin1String("id"));
        // Our own batch, but after a restore, which may have lost its rows.
        if (entry.value(QLatin1String("d")).toString() == deviceId_ && !marks_.takeOwn) return passOver(i, id);
        continueOn(this, SyncService::open(entry.value(QLatin1String("b")).toString(), code_)).then(
                 [this, i, id](QFuture<QJsonObject> opened) {
                     QJsonObject batch;
                     try {
                         batch = opened.result();
                     } catch (const SyncRefused&) {
                         return passOver(i, id);  // another shop's or a damaged batch: never again
                     } catch (...) {
                         return fail(std::current_exception());
                     }
                     apply(i, id, batch.value(QLatin1String("rows")).toArray());
                 });
    }

    // Applies an entry's rows and moves the pull cursor past it, in one unit of work. A restore,
    // a wipe or a new shop since the sync began started the cursors over, so that every batch is
    // taken again: written now, the cursor would skip what the restore lost or keep the old shop's
    // place, and the rows would land in a wiped store. Nothing is written then, and the sync ends.
    void apply(qsizetype i, const QJsonValue& id, const QJsonArray& rows) {
        if (storeGone()) return;
        const std::optional<QString> cursor = cursorOf(id);
        continueOn(this, db_->run([l = service_.lookup(), rows, cursor, marks = marks_, generation = generation_](db::Session& s) {
                     if (cursorGenerationIn(s) != generation || pullMarksIn(s) != marks) return false;
                     detail::applyIn(s, l, rows, false);
                     if (cursor) s.setSetting(QStringLiteral("sync_cpulled"), *cursor);
                     return true;
                 })).then([this, i, cursor, count = rows.size()](QFuture<bool> done) {
                     const std::optional<bool> applied = valueOr(done, failWith());
                     if (!applied) return;
                     if (!*applied) return finish(received_);
                     if (cursor) marks_.pulled = cursor;
                     received_ += static_cast<int>(count);
                     take(i + 1);
                 });
    }

    void passOver(qsizetype i, const QJsonValue& id) { apply(i, id, {}); }

    // The pull reached the relay's last entry: a restore's taking back of own batches is over
    // (unless another restore came meanwhile: its pull has not begun).
    void pulledAll() {
        if (!marks_.takeOwn || storeGone()) return finish(received_);
        continueOn(this, db_->transaction([marks = marks_, generation = generation_](db::Session& s) {
                     if (cursorGenerationIn(s) == generation && pullMarksIn(s) == marks)
                         s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" = 'sync_cown'"));
                 })).then([this](QFuture<void> done) {
                     if (succeeded(done, failWith())) finish(received_);
                 });
    }

    // An entry without an id leaves the cursor where it is rather than sending the pull back to
    // the start.
    static std::optional<QString> cursorOf(const QJsonValue& id) {
        if (id.isUndefined() || id.isNull()) return std::nullopt;
        return idText(id);
    }

    SyncService service_;
    QUrl url_;
    QString code_;  // the normalised shop code: the sealing code of every batch
    QString deviceId_;
    RelaySyncOptions options_;
    QString shopId_;
    QNetworkAccessManager manager_;  // one for the whole sync, gone with it
    PushRound round_;
    int limit_ = kPushLimit;
    QJsonArray entries_;
    bool more_ = false;
    PullMarks marks_;  // the pull cursors as this sync left them; takeOwn: own batches applied too
    int pushes_ = 0;
    int pulls_ = 0;
    int received_ = 0;
};

}  // namespace

QString SyncService::shopIdFor(const QString& shopCode) {
    const QByteArray id = pbkdf2Sha256(normalizeShopCode(shopCode).toUtf8(), QByteArrayView(kShopSalt, sizeof kShopSalt - 1),
                                       kShopIdIterations, kShopIdBytes);
    return QString::fromLatin1(id.toHex());
}

QFuture<int> SyncService::syncOnline(QString shopCode, QString deviceId, RelaySyncOptions options) {
    QUrl url;
    try {
        url = relayRequestUrl(options.relayUrl);
    } catch (...) {
        return QtFuture::makeExceptionalFuture<int>(std::current_exception());
    }
    // Deletes itself once the future is finished.
    auto* run = new RelaySync(db_, std::move(url), std::move(shopCode), std::move(deviceId), std::move(options));
    return run->start();
}

}  // namespace vantrel::sync
