#pragma once

#include <QString>

// Memory in use, in whole percent (0-100), from the text of `free -m`: 100
// minus the share of available memory in the total, taken in per mille and
// rounded half up. Text without a usable memory line gives 0.
int memPercentFromFree(const QString &text);
