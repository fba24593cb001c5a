#pragma once
// An observable value of the shared state: value() at any time, `changed` when it changes.
// A value that is still loading (or whose query failed) reads as its empty value; isLoaded()
// tells the few readers that must wait (the router) whether it has arrived.

#include <QObject>

#include <concepts>
#include <utility>

namespace vantrel {

class ObservableBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isLoaded() const { return loaded_; }

signals:
    void changed();

protected:
    bool loaded_ = false;
};

template <class T>
class Observable : public ObservableBase {
public:
    explicit Observable(QObject* parent = nullptr, T initial = T{}, bool loaded = true)
        : ObservableBase(parent), value_(std::move(initial)) {
        loaded_ = loaded;
    }

    const T& value() const { return value_; }

    // Replaces the value and marks it loaded; `changed` is emitted unless an equal value was
    // already loaded.
    void set(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (loaded_ && value == value_) return;
        }
        value_ = std::move(value);
        loaded_ = true;
        emit changed();
    }

    // Back to the empty value, not loaded (a failed query).
    void reset() {
        value_ = T{};
        const bool was = loaded_;
        loaded_ = false;
        if (was) emit changed();
    }

    // Calls fn(value) now and after every change, for as long as `context` lives.
    template <class Fn>
    void follow(QObject* context, Fn fn) {
        fn(value_);
        QObject::connect(this, &ObservableBase::changed, context, [this, fn] { fn(value_); });
    }

private:
    T value_;
};

}  // namespace vantrel
