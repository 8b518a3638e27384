// The process pipeline's output: the table's rows.
#include "fuzz_text.h"
#include "processrows.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = toolText(data, size);
    const QVector<ProcessRow> rows = processRowsFromPs(text);
    // Never more rows than lines between the header and the last one.
    FUZZ_CHECK(rows.size() <= qMax(0, int(text.count(QLatin1Char('\n'))) - 1));
    for (const ProcessRow &row : rows) {
        FUZZ_CHECK(!row.pid.contains(QLatin1Char(' ')) && !row.pid.contains(QLatin1Char('\n')));
        FUZZ_CHECK(!row.command.contains(QLatin1Char('\n')));
        FUZZ_CHECK(row.command.size() <= commandChars + 1); // "…" after the cut
        FUZZ_CHECK(!row.cpu.isEmpty() && !row.mem.isEmpty() && !row.name.isEmpty());
        FUZZ_CHECK(row.root == row.name.startsWith(QStringLiteral("[Root] ")) || !row.root);
    }
    return 0;
}
