#pragma once

#include <QStringList>

// The entries of `pids` that name one process each: positive decimal numbers
// that fit a pid. Anything else is dropped, since `kill` reads "-1" as every
// process the user may signal and "0" as its own process group.
QStringList killablePids(const QStringList &pids);
