#include "modules/documents/doc_tab.h"

#include "core/db/tables/documents.h"
#include "l10n/document_list_texts.h"

namespace vantrel {

const std::vector<DocTab>& salesTabs() {
    namespace k = db::documentKinds;
    using namespace texts;
    static const std::vector<DocTab> tabs{
        {docTabSales, docsEmptySales, {k::receipt, k::invoice}, k::invoice},
        {docTabQuotes, docsEmptyQuotes, {k::quote}, k::quote},
        // A proforma is a quote by another name: the same empty text.
        {docTabProformas, docsEmptyQuotes, {k::proforma}, k::proforma},
        {docTabDeliveries, docsEmptyDeliveries, {k::delivery}, k::delivery},
        // Credit notes start from an invoice or a receipt, never from an empty page.
        {docTabSalesReturns, docsEmptyReturns, {k::creditNote}, std::nullopt},
    };
    return tabs;
}

const std::vector<DocTab>& purchasesTabs() {
    namespace k = db::documentKinds;
    using namespace texts;
    static const std::vector<DocTab> tabs{
        {docTabPurchases, docsEmptyPurchases, {k::purchase}, k::purchase},
        {docTabOrders, docsEmptyOrders, {k::order}, k::order},
        {docTabPurchaseReturns, docsEmptyReturns, {k::purchaseReturn}, k::purchaseReturn},
    };
    return tabs;
}

}  // namespace vantrel
