#pragma once

struct Tables;

/// Stopgap until the built-in tables and their loaders are in this branch: fills the entries the
/// layout needs (elements, routes, decoder addresses, indicator positions) with the shipped
/// values. The real loaders run at start-up and fill the same values, so this becomes a no-op
/// once they land, and goes then.
void FillShippedLayoutTablesStopgap(Tables& tables);
