#pragma once
// Plugs the replication and backup services into the background runners: the client replication
// over SyncService, the LAN server over SyncServer, the automatic backup over AutoBackup. Called
// once at start-up, before the first store view is built.

#include <QString>

#include <optional>

namespace vantrel {

void installBackgroundServices();

// The port of the LAN server and the one a client adds to an address typed without one: 8765,
// unless the environment variable VANTREL_SYNC_PORT holds another (only the end-to-end tests set
// it, so that two programs on one machine never meet a port already taken).
quint16 lanSyncPort();

// `address` with the LAN port added when it names none (see SyncService::hostWithPort).
QString withLanPort(const QString& address);

}  // namespace vantrel
