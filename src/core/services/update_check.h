#pragma once
// The update check: reads the update feed, a small JSON document on the maker's web server, to tell
// whether a newer version exists (`check`) and to fetch the release notes (`notes`).
//
//   UpdateService updates(networkManager, updateFeedUrl(settings.value("update_feed_url")));
//   continueOn(this, updates.check(QStringLiteral("0.1.8.2"))).then([](std::optional<AppUpdate> u) { … });
//
// Both calls run on the thread of the QNetworkAccessManager and complete there; neither blocks.
// Nothing downloaded is ever run: the feed only names a version, an address and texts.

#include <QFuture>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace vantrel {

// What the feed announces.
struct AppUpdate {
    QString version;                 // the feed's version text
    std::optional<QString> windows;  // the download address: an https: URL or none
    QMap<QString, QString> notes;    // language code → release notes; empty when the feed has none
    bool operator==(const AppUpdate&) const = default;
};

// A failed check: "not configured" (no feed address), "feed address refused" (neither https: nor
// http: to a loopback address), "timed out", "HTTP <code>", the network's own error text, "feed is
// not a JSON object", "version is not text".
class UpdateException : public std::runtime_error {
public:
    explicit UpdateException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The store setting that overrides the feed address this build was configured with.
extern const QString kUpdateFeedSetting;  // "update_feed_url"
// The feed address: the setting's text when it is not blank, else the build's VANTREL_UPDATE_FEED_URL
// (empty unless given when configuring the build).
QUrl updateFeedUrl(const std::optional<QString>& setting);

// Whether `candidate` is a later version than `current`: dotted numbers compared from the left (a
// missing or non-numeric piece counts as 0), anything after a "+" ignored. "0.1.8.10" is newer than
// "0.1.8.2"; "1.0" is not newer than "1.0.0".
bool isNewer(const QString& candidate, const QString& current);

class UpdateService {
public:
    static constexpr std::chrono::milliseconds kTimeLimit{10000};

    // The feed must be https:, or plain http: to a loopback address (local test servers).
    UpdateService(QNetworkAccessManager& http, QUrl feed, std::chrono::milliseconds timeLimit = kTimeLimit);

    // The announced update when the feed's version ("windows_version", else "version") is newer
    // than `currentVersion`, else none. Fails with UpdateException (see above).
    QFuture<std::optional<AppUpdate>> check(QString currentVersion);
    // The feed's release notes; an answer other than 200 gives an empty map. Other failures as check.
    QFuture<QMap<QString, QString>> notes();

private:
    QNetworkAccessManager& http_;
    QUrl feed_;
    std::chrono::milliseconds timeLimit_;
};

}  // namespace vantrel
