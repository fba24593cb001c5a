#pragma once
// Who is signed in on an open store, as the work on its worker sees it. The program's shared state
// follows it from the moment it is made (AppScope: nobody, then each sign-in and sign-out), so a
// write a person asks for meets the session as it is when the write runs, not as it was when a
// window was opened. A store that no shared state follows (the services' own tests, a tool) holds
// no session and lets every write through.
//
// Written on the UI thread, read on the store's worker.

#include <QString>

#include <mutex>
#include <optional>

namespace vantrel::db {

class SignedInGate {
public:
    // From the first call on, the store is followed: `userId` is the user signed in, none when
    // nobody is.
    void follow(std::optional<QString> userId);
    // Whether a write a person asks for may run now: someone is signed in, or nothing follows the
    // store.
    bool allowsPersonWrites() const;
    bool followed() const;
    std::optional<QString> signedInUser() const;

private:
    mutable std::mutex mutex_;
    bool followed_ = false;
    std::optional<QString> user_;
};

}  // namespace vantrel::db
