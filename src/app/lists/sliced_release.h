#pragma once
// Frees what a list of tens of thousands of rows held (their goods, their texts) a slice at a time
// while the screen answers: freed at once when the list closes, they hold the window a good part
// of a second; freed on another thread, that thread's frees contend with the screen's own for the
// memory they came from.
//
//   releaseInSlices(std::move(goods_));   // a QHash, a QList or a std::vector

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace vantrel {

namespace sliced_release_detail {

// Entries freed per turn of the event loop: a few milliseconds' worth.
inline constexpr int kPerSlice = 1000;

template <class K, class V>
bool releaseSome(QHash<K, V>& hash) {
    auto it = hash.begin();
    for (int n = 0; n < kPerSlice && it != hash.end(); ++n) it = hash.erase(it);
    return !hash.isEmpty();
}

template <class T>
bool releaseSome(QList<T>& list) {
    // A list still shared elsewhere frees nothing here: dropping this hold is enough.
    if (!list.isDetached()) {
        list = QList<T>();
        return false;
    }
    list.resize(std::max<qsizetype>(0, list.size() - kPerSlice));
    return !list.isEmpty();
}

template <class T>
bool releaseSome(std::vector<T>& vector) {
    vector.resize(vector.size() > static_cast<size_t>(kPerSlice) ? vector.size() - kPerSlice : 0);
    if (vector.empty()) std::vector<T>().swap(vector);
    return !vector.empty();
}

}  // namespace sliced_release_detail

template <class Container>
void releaseInSlices(Container&& container) {
    // A few thousand entries free in no time: here and now.
    if (container.size() <= static_cast<decltype(container.size())>(sliced_release_detail::kPerSlice)) return;
    auto held = std::make_shared<std::decay_t<Container>>(std::move(container));
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [held, timer] {
        if (sliced_release_detail::releaseSome(*held)) return;
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

}  // namespace vantrel
