/*
 * Builds the refusal exception; what() and toString() both take their text from textOf, so they
 * agree.
 */
#include "core/sync/sync_refused.h"

namespace vantrel::sync {
namespace {

QString textOf(const QString& word) {
    return word == QLatin1String("code") ? QStringLiteral("wrong pairing code") : word;
}

}  // namespace

// The base is initialized before word_, so textOf reads the word before it is moved away.
SyncRefused::SyncRefused(QString word) : std::runtime_error(textOf(word).toStdString()), word_(std::move(word)) {}

QString SyncRefused::toString() const { return textOf(word_); }

}  // namespace vantrel::sync
