#pragma once

#include <QLoggingCategory>

// The program's own diagnostics. Debug lines are on by default and can be
// switched off with QT_LOGGING_RULES="ferrowisp.debug=false"; tests that read
// them pick them out by this category.
Q_DECLARE_LOGGING_CATEGORY(lcFerrowisp)
