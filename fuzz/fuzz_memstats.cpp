// `free -m` output: the percentage of memory in use.
#include "fuzz_text.h"
#include "memstats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int percent = memPercentFromFree(toolText(data, size));
    FUZZ_CHECK(percent >= 0 && percent <= 100);
    return 0;
}
