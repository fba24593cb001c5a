#pragma once
// Party id → name over the live customers and suppliers of the open store, built once per change
// of either list and shared by every documents list (a store holds tens of thousands of parties,
// and a documents screen has a list per tab).

#include <QObject>

#include "modules/documents/doc_card_text.h"

namespace vantrel {

class AppScope;

class SharedPartyNames : public QObject {
    Q_OBJECT
public:
    // The names of the store `scope` stands for, made at first use and gone with it.
    static SharedPartyNames& of(AppScope* scope);

    // Empty while the lists are loading.
    const PartyNames& names() const { return names_; }

signals:
    void changed();

private:
    explicit SharedPartyNames(AppScope* scope);
    void rebuild();

    AppScope* scope_;
    PartyNames names_;
};

}  // namespace vantrel
