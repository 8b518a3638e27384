#include "diagnostics.h"

Q_LOGGING_CATEGORY(lcFerrowisp, "ferrowisp")
