// The manual's destination table reader on any bytes ends, within its limits, and every page it
// gives is a page of the file (at least 1).

#include "FuzzSupport.h"
#include "PdfDestinations.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    const QByteArray pdf(reinterpret_cast<const char *>(data), qsizetype(size));
    const QHash<QString, int> pages = PdfNamedDestinationPages(pdf);
    for (auto entry = pages.cbegin(); entry != pages.cend(); ++entry) {
        if (entry.value() < 1)
            std::abort();
    }
    return 0;
}
