#pragma once
// The refusal of a replication exchange: a text that cannot be opened with our code, or a peer
// that turned our code down. It carries one word; every refusal so far uses "code".

#include <QString>

#include <stdexcept>

namespace vantrel::sync {

class SyncRefused : public std::runtime_error {
public:
    explicit SyncRefused(QString word);

    const QString& word() const { return word_; }
    // "wrong pairing code" for the word "code", otherwise the word itself.
    QString toString() const;

private:
    QString word_;
};

}  // namespace vantrel::sync
