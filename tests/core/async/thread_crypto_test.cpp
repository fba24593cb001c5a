// Threads that did OpenSSL work for us (the thread pool, a store's worker) end holding none of
// OpenSSL's per-thread state. Were any left, OpenSSL would free it on the ending thread after
// Qt had already told the waiting thread that it finished; at program exit that runs alongside
// OpenSSL's own clean-up, and the two free the same objects ("double free or corruption" after
// every test had passed).
//
// To see it, this program stands between OpenSSL and the thread library: every per-thread key
// OpenSSL makes gets a destructor that first notes which thread ended holding state under it.
#include "core/async/off_thread.h"
#include "core/db/app_database.h"
#include "core/random/secure_random.h"

#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <set>
#include <vector>

using namespace vantrel;
using vantrel::test::await;
using vantrel::test::waitUntil;

namespace {

using Destructor = void (*)(void*);

// Filled before main may have started (OpenSSL makes its keys when first used): plain arrays only.
constexpr int kSlots = 8;
std::array<std::atomic<Destructor>, kSlots> cryptoDestructors{};
std::atomic<int> cryptoKeys{0};
constexpr int kEndings = 4096;
std::array<std::atomic<long>, kEndings> endedHoldingState{};
std::atomic<int> endings{0};

long threadId() { return static_cast<long>(syscall(SYS_gettid)); }

void noteAndRun(int slot, void* state) {
    const int i = endings.fetch_add(1);
    if (i < kEndings) endedHoldingState[size_t(i)].store(threadId());
    cryptoDestructors[size_t(slot)].load()(state);
}

template <int Slot>
void noting(void* state) {
    noteAndRun(Slot, state);
}

constexpr std::array<Destructor, kSlots> kNoting = {noting<0>, noting<1>, noting<2>, noting<3>,
                                                    noting<4>, noting<5>, noting<6>, noting<7>};

bool fromLibcrypto(Destructor d) {
    Dl_info info{};
    return d && dladdr(reinterpret_cast<void*>(d), &info) && info.dli_fname && std::strstr(info.dli_fname, "libcrypto");
}

// The threads of `ids` that have ended holding OpenSSL state, once all of them have ended.
std::set<long> endedHoldingCryptoState(const std::set<long>& ids) {
    const bool gone = waitUntil(
        [&] {
            return std::none_of(ids.begin(), ids.end(), [](long id) {
                return QDir(QStringLiteral("/proc/self/task/%1").arg(id)).exists();
            });
        },
        20000);
    EXPECT_TRUE(gone) << "the threads never ended";
    std::set<long> out;
    for (int i = 0; i < std::min(endings.load(), kEndings); ++i)
        if (ids.count(endedHoldingState[size_t(i)].load())) out.insert(endedHoldingState[size_t(i)].load());
    return out;
}

// Work that leaves OpenSSL state on its thread: random bytes from OpenSSL's generator.
long drawRandomBytes() {
    std::array<unsigned char, 16> bytes{};
    secureRandomBytes()(bytes.data(), int(bytes.size()));
    EXPECT_NE(bytes, (std::array<unsigned char, 16>{}));
    return threadId();
}

}  // namespace

extern "C" int pthread_key_create(pthread_key_t* key, Destructor destructor) noexcept {
    using Create = int (*)(pthread_key_t*, Destructor);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_key_create"));
    if (fromLibcrypto(destructor)) {
        const int slot = cryptoKeys.fetch_add(1);
        if (slot < kSlots) {
            cryptoDestructors[size_t(slot)].store(destructor);
            destructor = kNoting[size_t(slot)];
        }
    }
    return real(key, destructor);
}

TEST(ThreadCryptoState, PoolThreadsEndHoldingNoneOfOpenSslsStateAndDrawAgainAfterwards) {
    // Many tasks, so that threads run several one after another: each draws again after the
    // previous one let go of its state.
    std::vector<QFuture<long>> tasks;
    for (int i = 0; i < 64; ++i) tasks.push_back(offThread(drawRandomBytes));
    std::set<long> threads;
    for (QFuture<long>& t : tasks) threads.insert(await(t));
    ASSERT_GT(cryptoKeys.load(), 0) << "OpenSSL made no per-thread key: nothing was watched";
    // As at the end of the program: the pool's threads are told to end.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(endedHoldingCryptoState(threads), std::set<long>{});
}

TEST(ThreadCryptoState, AStoresWorkerEndsHoldingNoneOfOpenSslsState) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    long worker = 0;
    {
        db::AppDatabase store(QStringLiteral("store"), dir.path());
        worker = await(store.run([](db::Session&) { return drawRandomBytes(); }));
        await(store.close());
    }
    ASSERT_NE(worker, threadId());
    EXPECT_EQ(endedHoldingCryptoState({worker}), std::set<long>{});
}
