/*
 * Lists the job_parts columns for VANTREL_TABLE and adds an insert helper that asks for each
 * required column declared here.
 */
#pragma once
// job_parts: the parts used on a repair job; removing one soft-deletes its row.

#include "core/db/table_macros.h"

namespace vantrel::db {

// `product_id` may be null while label and unit price sit on the row itself, so a part can be
// recorded without a product.
#define VANTREL_JOB_PARTS_COLUMNS(X)                                          \
    VANTREL_SYNC_COLUMNS(X)                                                   \
    X(jobId, "job_id", Text, NotNull, .references = "jobs")                   \
    X(productId, "product_id", Text, Nullable, .references = "products")      \
    X(label, "label", Text, NotNull)                                          \
    X(qty, "qty", Integer, NotNull)                                           \
    X(unitPrice, "unit_price", Integer, NotNull)

VANTREL_TABLE(JobPart, JobPartsCompanion, JobPartsTable, "job_parts", VANTREL_JOB_PARTS_COLUMNS,
              static JobPartsCompanion insert(QString jobId, QString label, int64_t qty, int64_t unitPrice,
                                              JobPartsCompanion rest = {}) {
                  // The four arguments win over the same fields in `rest`. `product_id` is not one
                  // of them, so a part tied to a product must set it in `rest`.
                  rest.jobId = std::move(jobId);
                  rest.label = std::move(label);
                  rest.qty = qty;
                  rest.unitPrice = unitPrice;
                  return rest;
              })

}  // namespace vantrel::db
