#pragma once
// What a replication call fails with, by kind, so that a caller can tell a refused code, an HTTP
// status and an unreachable peer apart without reading message texts.
//
//   SyncRefused        the peer turned our code down, or its text does not open with it (sync_refused.h)
//   SyncHttpError      the peer answered with another status: "HTTP 500", "relay 500 quota"
//   SyncUnreachable    no complete answer: a time-out, a connection failure, "relay: unexpected answer"
//   SyncNotConfigured  no usable relay address in this build or setting
//   SyncProtocolError  a message that came through but cannot be used (not UTF-8, no row list,
//                      a "since" that is not a number)
// Store failures (a failed apply) reach the caller as the store layer throws them.

#include "core/sync/sync_refused.h"

#include <QString>

#include <exception>
#include <stdexcept>

namespace vantrel::sync {

class SyncHttpError : public std::runtime_error {
public:
    SyncHttpError(int status, const QString& message);
    int status() const { return status_; }

private:
    int status_;
};

class SyncUnreachable : public std::runtime_error {
public:
    enum class Reason {
        timedOut,          // no complete answer within the exchange's limit
        connection,        // refused, reset, unknown host, TLS failure, …
        unexpectedAnswer,  // the relay's answer is not a JSON object in its charset
    };
    SyncUnreachable(Reason reason, const QString& message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

class SyncNotConfigured : public std::runtime_error {
public:
    explicit SyncNotConfigured(const QString& message);
};

class SyncProtocolError : public std::runtime_error {
public:
    explicit SyncProtocolError(const QString& message);
};

// The kinds a status line tells apart.
enum class SyncFailureKind { refused, http, unreachable, other };

struct SyncFailure {
    SyncFailureKind kind = SyncFailureKind::other;
    // The refusal's word for `refused` ("code"), otherwise the failure's message.
    QString text;
};

// Sorts what a replication future failed with. A null pointer or a non-standard exception gives
// `other` with an empty or generic text.
SyncFailure classifySyncFailure(const std::exception_ptr& error);

}  // namespace vantrel::sync
