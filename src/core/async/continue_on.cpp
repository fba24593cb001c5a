/*
 * Keeps one process-wide reporter behind a mutex and hands it the failures that end a chain,
 * writing a warning to the log while none is set.
 */
#include "core/async/continue_on.h"

#include <QDebug>
#include <QMutex>

#include <stdexcept>

namespace vantrel {

namespace {

struct Reporting {
    QMutex mutex;
    UnhandledFailureReporter reporter;
};

Reporting& reporting() {
    static Reporting r;  // made on first use, so a reporter set from a static initialiser finds it
    return r;
}

void logFailure(QObject* context, std::exception_ptr error) {
    // Stays as it is when what was thrown does not derive from std::exception.
    QString what = QStringLiteral("unknown exception");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
    }
    qWarning().noquote() << "unhandled failure after a future"
                         << (context ? QString::fromLatin1(context->metaObject()->className()) : QString()) << what;
}

}  // namespace

void setUnhandledFailureReporter(UnhandledFailureReporter reporter) {
    Reporting& r = reporting();
    QMutexLocker lock(&r.mutex);
    r.reporter = std::move(reporter);
}

void reportUnhandledFailure(QObject* context, std::exception_ptr error) {
    if (!error) return;
    // Copied under the lock but called after its release: a reporter that itself calls
    // setUnhandledFailureReporter would otherwise deadlock on this non-recursive mutex.
    UnhandledFailureReporter reporter;
    {
        Reporting& r = reporting();
        QMutexLocker lock(&r.mutex);
        reporter = r.reporter;
    }
    if (reporter)
        reporter(context, error);
    else
        logFailure(context, error);
}

}  // namespace vantrel
