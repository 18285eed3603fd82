// A thread's C locale on POSIX systems: uselocale. The Windows form is PlatformLocaleWindows.cpp.
#if !defined(_WIN32)

#include <locale.h>
#include <clocale>

#include "persistence/PlatformLocale.h"

ClassicNumbersOnThisThread::ClassicNumbersOnThisThread() {
    locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (classic == static_cast<locale_t>(nullptr)) return;  // no memory: the thread keeps its own
    classic_ = classic;
    previous_ = uselocale(classic);
}

ClassicNumbersOnThisThread::~ClassicNumbersOnThisThread() {
    if (classic_ == nullptr) return;
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(classic_));
}

#endif  // !_WIN32
