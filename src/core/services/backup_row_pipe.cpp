/*
 * A bounded queue joins two threads: the decoder's sink packs rows into a batch and pushes it when
 * full, while the calling thread pops batches in order, cuts them back into rows for `take` and
 * returns the emptied batches for reuse. One mutex guards both lists and the two end flags. The
 * reading side sets `done_`, which ends pop once the queue is drained; the taking side sets
 * `stop_`, which makes push throw.
 */
#include "core/services/backup_row_pipe.h"

#include "core/services/backup_reader.h"
#include "core/async/off_thread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace vantrel::backup {
namespace {

constexpr size_t kBatchRows = 1024;
// At most 4 × 1024 = 4096 rows wait in the queue; a reader that gets ahead blocks in push, which
// bounds the memory held.
constexpr size_t kQueuedBatches = 4;

// Rows laid end to end, so that a batch reused costs no allocation per row.
struct Batch {
    std::vector<const db::TableSpec*> tables;
    // Rows of 3 and then 2 columns give ends 3 and 5, so the second row is positions 3 and 4 of
    // both `columns` and `values`.
    std::vector<uint32_t> ends;  // where each row's columns and values end
    std::vector<int> columns;
    std::vector<db::SqlValue> values;

    size_t size() const { return tables.size(); }
    void add(const BackupRow& row) {
        tables.push_back(row.table);
        columns.insert(columns.end(), row.columns.begin(), row.columns.end());
        values.insert(values.end(), row.values.begin(), row.values.end());  // texts shared, not copied
        ends.push_back(static_cast<uint32_t>(columns.size()));
    }
    void clear() {
        tables.clear();
        ends.clear();
        columns.clear();
        values.clear();
    }
};

struct Stopped {};  // the taking side gave up: the reading ends quietly

class Pipe {
public:
    void push(Batch&& b) {
        std::unique_lock lock(m_);
        // Without `stop_` here, a reader blocked on a full queue would sleep on after the taking
        // side left.
        cv_.wait(lock, [&] { return ready_.size() < kQueuedBatches || stop_; });
        if (stop_) throw Stopped{};
        ready_.push_back(std::move(b));
        cv_.notify_all();
    }
    Batch spare() {
        std::lock_guard lock(m_);
        if (spare_.empty()) return {};
        Batch b = std::move(spare_.back());
        spare_.pop_back();
        return b;
    }
    void finish() {
        std::lock_guard lock(m_);
        done_ = true;
        cv_.notify_all();
    }
    bool pop(Batch& out) {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return !ready_.empty() || done_; });
        // `done_` alone does not end the taking: batches still queued are handed out first.
        if (ready_.empty()) return false;
        out = std::move(ready_.front());
        ready_.pop_front();
        cv_.notify_all();
        return true;
    }
    void recycle(Batch&& b) {
        b.clear();
        std::lock_guard lock(m_);
        spare_.push_back(std::move(b));
    }
    void stop() {
        std::lock_guard lock(m_);
        stop_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Batch> ready_;
    std::vector<Batch> spare_;
    bool done_ = false;
    bool stop_ = false;
};

}  // namespace

void pipeRows(QByteArrayView bytes, const TakeRow& take) {
    Pipe pipe;
    QFuture<void> reading = offThread([&pipe, bytes] {
        // Runs on every way out, a decoding error included; otherwise pop would wait forever.
        struct Finish {
            Pipe& p;
            ~Finish() { p.finish(); }
        } finish{pipe};
        try {
            Batch batch = pipe.spare();
            const RowSink sink = [&](const BackupRow& row) {
                batch.add(row);
                if (batch.size() < kBatchRows) return;
                pipe.push(std::move(batch));
                batch = pipe.spare();
            };
            decodeBackup(bytes, &sink);
            if (batch.size() > 0) pipe.push(std::move(batch));
        } catch (const Stopped&) {
        }
    });
    // Whatever happens here, the reading thread is stopped and waited for before `pipe` and
    // `bytes` go.
    struct StopAndWait {
        Pipe& p;
        QFuture<void>& f;
        ~StopAndWait() {
            // Must come before the wait, since the reader may be blocked in push.
            p.stop();
            try {
                f.waitForFinished();
            } catch (...) {  // the taking side's own error is the one that passes on
            }
        }
    } stopAndWait{pipe, reading};

    Batch batch;
    while (pipe.pop(batch)) {
        uint32_t start = 0;
        for (size_t i = 0; i < batch.size(); ++i) {
            const uint32_t end = batch.ends[i];
            // The spans point into the batch and are valid only during the call, so `take` must
            // move or copy what it keeps.
            take(*batch.tables[i], std::span<const int>(batch.columns.data() + start, end - start),
                 std::span<db::SqlValue>(batch.values.data() + start, end - start));
            start = end;
        }
        pipe.recycle(std::move(batch));
        batch = Batch();
    }
    reading.waitForFinished();  // the reading's own error, if it had one
}

}  // namespace vantrel::backup
