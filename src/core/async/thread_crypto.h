#pragma once
// What OpenSSL keeps for one thread (its random generators, error queue, provider data) freed by
// that thread while it is still running.

namespace vantrel {

// OpenSSL frees a thread's state itself as the thread ends, but a Qt thread tells whoever waits
// for it that it has finished before that happens. At program exit the main thread, done waiting
// for the thread pool and the stores' workers, runs OpenSSL's own clean-up while those threads
// may still be freeing their state: both free the same objects and the process aborts after
// everything else went well. Work that may have used OpenSSL on a thread other than the main one
// calls this as it ends; OpenSSL makes the state again if the thread uses it later.
void releaseThreadCrypto();

}  // namespace vantrel
