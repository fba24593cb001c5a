#pragma once
// Field<T>: one column of a partial write, either absent (not written) or present.
// For a nullable column T is std::optional<U>, so "present and null" differs from "absent".

#include <concepts>
#include <optional>
#include <utility>

namespace vantrel::db {

template <class T>
class Field {
public:
    Field() = default;
    Field(const T& v) : v_(v) {}  // NOLINT: implicit so `{.name = "x"}` reads naturally
    Field(T&& v) : v_(std::move(v)) {}  // NOLINT
    template <class U>
        requires(std::constructible_from<T, U> && !std::same_as<std::remove_cvref_t<U>, Field> &&
                 !std::same_as<std::remove_cvref_t<U>, T>)
    Field(U&& u) : v_(T(std::forward<U>(u))) {}  // NOLINT

    bool present() const { return v_.has_value(); }
    bool absent() const { return !v_.has_value(); }
    const T& value() const { return *v_; }
    const T& operator*() const { return *v_; }
    const T* operator->() const { return &*v_; }
    T valueOr(T fallback) const { return v_ ? *v_ : fallback; }

    bool operator==(const Field&) const = default;

private:
    std::optional<T> v_;
};

}  // namespace vantrel::db
