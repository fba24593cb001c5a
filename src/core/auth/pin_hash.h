#pragma once
// How PINs and owner passwords are stored and checked.
//
// Stored text: "p2$" + iterations + "$" + salt + "$" + hash, where the salt is
// 16 random bytes and the hash 32 bytes of PBKDF2-HMAC-SHA256 (password: the
// PIN's UTF-8, salt: the salt *text*), both in URL-safe Base64 with padding.
// An older form "salt:hex(SHA-256(salt + ':' + PIN))" is still accepted when
// checking, so existing users can sign in and get a fresh hash, but is never
// written.
//
// Nothing here logs or keeps a PIN or a hash; callers must not either.

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace vantrel {

inline constexpr int kPinIterations = 30000;
// Bounds on the count read from a stored hash: a damaged or hostile row must
// not make a sign-in attempt run for minutes.
inline constexpr int kMinPinIterations = 1;
inline constexpr int kMaxPinIterations = 1'000'000;

// A stored hash in the current form. With no salt a new random one is made;
// a given salt (as `checkPin` passes) is reused as is.
// A count of 1 or less derives with one round. Throws std::invalid_argument for
// a count above kMaxPinIterations or a salt containing "$", and
// std::runtime_error when the system's random source or PBKDF2 fails.
QString hashPin(const QString& pin, int iterations = kPinIterations,
                const std::optional<QString>& salt = std::nullopt);

// Whether `pin` matches `stored`, in either form. Never throws; a malformed
// stored text, or one whose iteration count is out of bounds or not written
// in plain decimal, does not match. Comparison is in constant time.
bool checkPin(const QString& pin, const QString& stored);

// True unless `stored` is in the current form with the current count; sign-in
// then replaces it after a successful check.
bool needsRehash(const QString& stored);

// The characters a PIN may hold: ASCII digits and letters ([0-9A-Za-z]).
const QRegularExpression& pinChars();
bool isPinChar(QChar c);
// `text` with every character outside pinChars dropped, order kept: what a
// PIN field keeps of typed or pasted text.
QString keepPinChars(const QString& text);

}  // namespace vantrel
