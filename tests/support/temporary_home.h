#pragma once
// A whole run of the program under a home folder of its own: HOME pointed at a fresh folder, and
// the XDG folders that would override it unset, for as long as the object lives.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::test {

class TemporaryHome {
public:
    TemporaryHome() {
        for (const char* name : kNames)
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("HOME", dir.path().toUtf8());
        for (const char* name : kNames)
            if (qstrcmp(name, "HOME") != 0) qunsetenv(name);
    }
    ~TemporaryHome() {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QTemporaryDir dir;

private:
    static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace vantrel::test
