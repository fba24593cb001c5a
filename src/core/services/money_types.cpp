/*
 * Defines the journal's two shared strings; the header's extern gives these constants external
 * linkage.
 */
#include "core/services/money_types.h"

const QString vantrel::ownerMethod = QStringLiteral("owner");
const QString vantrel::withdrawalLabel = QStringLiteral("withdrawal");
