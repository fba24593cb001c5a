// The hand-off from a future to a context's thread: each step once, on the context's thread, never
// after the context is gone, with the value or the failure; failures at a chain's end reported.
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThread>

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <condition_variable>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace vantrel;
using vantrel::test::waitUntil;

namespace {

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A future finished later by the test, on the test's thread.
template <class T>
struct Pending {
    std::shared_ptr<QPromise<T>> promise = std::make_shared<QPromise<T>>();
    Pending() { promise->start(); }
    QFuture<T> future() const { return promise->future(); }
    void give(T value) {
        promise->addResult(std::move(value));
        promise->finish();
    }
    void failWith(std::exception_ptr e) {
        promise->setException(e);
        promise->finish();
    }
};

template <class T>
QFuture<T> failed(const char* what) {
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(Refused(what)));
    p.finish();
    return p.future();
}

template <class T>
QFuture<T> canceled() {
    QPromise<T> p;
    p.start();
    p.future().cancel();
    p.finish();
    return p.future();
}

// Records what reached a chain's end unhandled; restores the default reporter afterwards.
struct ReporterSpy {
    std::vector<std::pair<QObject*, QString>> reports;
    ReporterSpy() {
        setUnhandledFailureReporter([this](QObject* context, std::exception_ptr e) {
            QString what;
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                what = QString::fromUtf8(ex.what());
            }
            reports.emplace_back(context, what);
        });
    }
    ~ReporterSpy() { setUnhandledFailureReporter({}); }
};

template <class T>
bool settled(const QFuture<T>& f) {
    return waitUntil([&] { return f.isFinished(); });
}

}  // namespace

TEST(ContinueOnTest, StepsSeeTheValueTheFailureOrTheFinishedFutureAsTheyAsk) {
    ReporterSpy spy;
    QObject context;
    std::vector<QString> seen;

    // By value; a step's result feeds the next; a returned future is waited for.
    QFuture<QString> chain = continueOn(&context, QtFuture::makeReadyFuture(20))
                                 .then([&](int v) { return v + 1; })
                                 .then([&](int v) { return offThread([v] { return QString::number(v * 2); }); })
                                 .then([&](const QString& s) {
                                     seen.push_back(s);
                                     return s + QStringLiteral("!");
                                 });
    ASSERT_TRUE(settled(chain));
    EXPECT_EQ(chain.result(), QStringLiteral("42!"));

    // A failure skips the steps that take a value and reaches the one that takes the future.
    bool valueStepRan = false;
    QFuture<QString> caught = continueOn(&context, failed<int>("no stock"))
                                  .then([&](int) {
                                      valueStepRan = true;
                                      return 0;
                                  })
                                  .then([](QFuture<int> f) {
                                      try {
                                          f.result();
                                          return QStringLiteral("value");
                                      } catch (const Refused& e) {
                                          return QString::fromUtf8(e.what());
                                      }
                                  });
    ASSERT_TRUE(settled(caught));
    EXPECT_FALSE(valueStepRan);
    EXPECT_EQ(caught.result(), QStringLiteral("no stock"));

    // A void future: a step without parameters, then one that takes the void future.
    int voidSteps = 0;
    QFuture<void> voids = continueOn(&context, QtFuture::makeReadyFuture())
                              .then([&] { ++voidSteps; })
                              .then([&](QFuture<void> f) {
                                  EXPECT_FALSE(f.isCanceled());
                                  ++voidSteps;
                              });
    ASSERT_TRUE(settled(voids));
    EXPECT_EQ(voidSteps, 2);
    EXPECT_TRUE(spy.reports.empty());
}

TEST(ContinueOnTest, OnFailedTakesItsOwnTypeOrAnyAndLetsTheRestPass) {
    ReporterSpy spy;
    QObject context;

    struct Case {
        const char* name;
        QFuture<int> in;
        std::function<QFuture<int>(Continued<int>)> handle;
        std::optional<int> value;  // none: the chain ends failed
    };
    std::vector<Case> cases;
    cases.push_back({"typed handler takes its type", failed<int>("x"),
                     [](Continued<int> c) { return std::move(c).onFailed([](const Refused&) { return 7; }).future(); }, 7});
    cases.push_back({"typed handler passes another type", failed<int>("x"),
                     [](Continued<int> c) {
                         return std::move(c).onFailed([](const std::logic_error&) { return 7; }).future();
                     },
                     std::nullopt});
    cases.push_back({"catch-all handler sees the failure", failed<int>("x"),
                     [](Continued<int> c) {
                         return std::move(c)
                             .onFailed([] {
                                 try {
                                     std::rethrow_exception(std::current_exception());
                                 } catch (const Refused&) {
                                     return 8;
                                 }
                             })
                             .future();
                     },
                     8});
    cases.push_back({"a value passes the handler", QtFuture::makeReadyFuture(5),
                     [](Continued<int> c) { return std::move(c).onFailed([] { return 9; }).future(); }, 5});
    cases.push_back({"a handler that throws fails the chain", failed<int>("x"),
                     [](Continued<int> c) {
                         return std::move(c).onFailed([]() -> int { throw std::logic_error("again"); }).future();
                     },
                     std::nullopt});
    cases.push_back({"a step that throws is caught further on", QtFuture::makeReadyFuture(1),
                     [](Continued<int> c) {
                         return std::move(c)
                             .then([](int) -> int { throw Refused("late"); })
                             .onFailed([](const Refused&) { return 11; })
                             .future();
                     },
                     11});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFuture<int> out = c.handle(continueOn(&context, c.in));
        ASSERT_TRUE(settled(out));
        if (c.value) {
            EXPECT_EQ(out.result(), *c.value);
        } else {
            EXPECT_ANY_THROW(out.waitForFinished());
        }
    }
    EXPECT_TRUE(spy.reports.empty()) << "every future was taken by the test";
}

TEST(ContinueOnTest, ACanceledFutureSkipsEveryStepAndStaysCanceled) {
    ReporterSpy spy;
    QObject context;
    int ran = 0;
    QFuture<int> out = continueOn(&context, canceled<int>())
                           .then([&](QFuture<int>) {
                               ++ran;
                               return 1;
                           })
                           .onFailed([&] {
                               ++ran;
                               return 2;
                           });
    ASSERT_TRUE(settled(out));
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(out.isCanceled());
    EXPECT_EQ(out.resultCount(), 0);
    EXPECT_TRUE(spy.reports.empty());
}

TEST(ContinueOnTest, AContextGoneBeforeTheFutureFinishesRunsNothingAndCancelsTheChain) {
    ReporterSpy spy;
    Pending<int> pending;
    bool ran = false;
    QFuture<int> out;
    {
        QObject context;
        out = continueOn(&context, pending.future()).then([&](int v) {
            ran = true;
            return v;
        });
    }
    pending.give(3);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(out.isFinished());
    EXPECT_TRUE(out.isCanceled());

    // Gone between the finish and the delivery of the posted event: still nothing.
    Pending<int> late;
    auto* context = new QObject;
    QFuture<int> out2 = continueOn(context, late.future()).then([&](int v) {
        ran = true;
        return v;
    });
    late.give(4);
    delete context;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(out2.isCanceled());
    EXPECT_TRUE(spy.reports.empty());
}

TEST(ContinueOnTest, StepsRunOnTheContextsThreadWhateverThreadFinishedOrChained) {
    QThread other;
    other.start();
    QObject onOther;
    onOther.moveToThread(&other);

    std::atomic<QThread*> stepThread{nullptr};
    // Chained from this thread onto a context living on another one, the future finished by a pool
    // thread.
    QFuture<int> out = continueOn(&onOther, offThread([] { return 6; })).then([&](int v) {
        stepThread = QThread::currentThread();
        return v * 7;
    });
    out.waitForFinished();
    EXPECT_EQ(out.result(), 42);
    EXPECT_EQ(stepThread.load(), &other);
    other.quit();
    other.wait();
}

TEST(ContinueOnTest, AFailureNobodyFollowsIsReportedOnceWithItsContext) {
    ReporterSpy spy;
    QObject context;
    // A step that throws, at the chain's end.
    continueOn(&context, QtFuture::makeReadyFuture(1)).then([](int) { throw Refused("thrown in a step"); });
    // A failure of the work itself that nobody handles.
    continueOn(&context, failed<int>("work failed")).then([](int) {});
    // Handled ones and taken ones are not reported.
    continueOn(&context, failed<int>("handled")).then([](int) {}).onFailed([] {});
    QFuture<void> taken = continueOn(&context, failed<int>("taken")).then([](int) {});
    // A failure of another type than the handler's goes on to the end and is reported there.
    continueOn(&context, failed<int>("other type")).onFailed([](const std::logic_error&) { return 0; });

    ASSERT_TRUE(waitUntil([&] { return spy.reports.size() >= 3 && taken.isFinished(); }));
    QCoreApplication::processEvents();
    std::vector<QString> whats;
    for (const auto& [ctx, what] : spy.reports) {
        EXPECT_EQ(ctx, &context);
        whats.push_back(what);
    }
    std::sort(whats.begin(), whats.end());
    EXPECT_EQ(whats, (std::vector<QString>{QStringLiteral("other type"), QStringLiteral("thrown in a step"),
                                           QStringLiteral("work failed")}));
}

// The stress: a worker thread finishes futures while this thread attaches continuations to them,
// one CPU for both, so the worker is preempted at every point of finishing. Every hand-off is
// counted on its own; each must have run exactly once, with its own value or failure.
namespace {

struct Worker {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::function<void()>> jobs;
    bool stop = false;
    std::thread thread{[this] {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [this] { return stop || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }};
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(m);
            jobs.push_back(std::move(job));
        }
        cv.notify_one();
    }
    ~Worker() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        cv.notify_one();
        thread.join();
    }
};

struct PinnedToOneCpu {
    cpu_set_t before{};
    bool pinned = false;
    PinnedToOneCpu() {
        if (sched_getaffinity(0, sizeof before, &before) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &before)) {
                CPU_SET(c, &one);
                break;
            }
        pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~PinnedToOneCpu() {
        if (pinned) sched_setaffinity(0, sizeof before, &before);
    }
};

// attach(context, future, onValue(int), onFailure(), onVoid()) continues one future of each kind.
// Each hand-off continues one of the two futures: the int one (a value or a failure) or the void one.
using Attach = std::function<void(QObject*, bool isVoid, QFuture<int>, QFuture<void>, std::function<void(int)>,
                                  std::function<void()>, std::function<void()>)>;

void stress(int handOffs, const Attach& attach) {
    PinnedToOneCpu pin;  // before the worker starts: it inherits the one CPU
    QObject context;
    std::vector<uint8_t> runs(static_cast<size_t>(handOffs), 0);
    std::vector<uint8_t> right(static_cast<size_t>(handOffs), 0);
    {
        Worker worker;
        for (int i = 0; i < handOffs; ++i) {
            const int kind = i % 3;
            auto promiseInt = std::make_shared<QPromise<int>>();
            auto promiseVoid = std::make_shared<QPromise<void>>();
            promiseInt->start();
            promiseVoid->start();
            worker.post([promiseInt, promiseVoid, kind, i] {
                if (kind == 0) promiseInt->addResult(i);
                if (kind == 1) promiseInt->setException(std::make_exception_ptr(Refused("no")));
                promiseInt->finish();
                promiseVoid->finish();
            });
            const size_t at = static_cast<size_t>(i);
            auto count = [&runs, at] { ++runs[at]; };
            attach(
                &context, kind == 2, promiseInt->future(), promiseVoid->future(),
                [&, at, i, count](int v) {
                    count();
                    right[at] = v == i;
                },
                [&, at, count] {
                    count();
                    right[at] = 1;
                },
                [&, at, count] {
                    count();
                    right[at] = 1;
                });
            if (i % 64 == 0) QCoreApplication::processEvents();
        }
        ASSERT_TRUE(waitUntil(
            [&] { return std::all_of(runs.begin(), runs.end(), [](uint8_t r) { return r != 0; }); }, 120000));
        QCoreApplication::processEvents();
    }
    size_t never = 0, twice = 0, wrong = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        never += runs[i] == 0;
        twice += runs[i] > 1;
        wrong += runs[i] == 1 && !right[i];
    }
    EXPECT_EQ(never, 0u);
    EXPECT_EQ(twice, 0u);
    EXPECT_EQ(wrong, 0u);
}

}  // namespace

TEST(ContinueOnStressTest, TwoHundredThousandHandOffsEachRunOnceWhileTheWorkerFinishesThem) {
    stress(200000, [](QObject* context, bool isVoid, QFuture<int> value, QFuture<void> done, std::function<void(int)> onValue,
                      std::function<void()> onFailure, std::function<void()> onVoid) {
        if (!isVoid) {
            continueOn(context, value).then([onValue](int v) { onValue(v); }).onFailed([onFailure] {
                onFailure();
            });
        } else {
            continueOn(context, done).then([onVoid] { onVoid(); });
        }
    });
}

// The same stress through Qt's own continuation with a context, which the hand-off replaces. Not run
// by default: on Qt 6.4 it can crash the program (run it with --gtest_also_run_disabled_tests).
TEST(ContinueOnStressTest, DISABLED_QtThenWithAContextUnderTheSameStress) {
    stress(200000, [](QObject* context, bool isVoid, QFuture<int> value, QFuture<void> done, std::function<void(int)> onValue,
                      std::function<void()> onFailure, std::function<void()> onVoid) {
        if (!isVoid) {
            value.then(context, [onValue](int v) { onValue(v); }).onFailed(context, [onFailure] { onFailure(); });
        } else {
            done.then(context, [onVoid] { onVoid(); });
        }
    });
}
