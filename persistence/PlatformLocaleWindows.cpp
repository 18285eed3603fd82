// A thread's C locale on Windows: the C runtime's per-thread locale. The POSIX form is
// PlatformLocalePosix.cpp.
#if defined(_WIN32)

#include <locale.h>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "persistence/PlatformLocale.h"

ClassicNumbersOnThisThread::ClassicNumbersOnThisThread() {
    previous_mode_ = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (const char* name = std::setlocale(LC_ALL, nullptr)) previous_ = _strdup(name);
    std::setlocale(LC_ALL, "C");
}

ClassicNumbersOnThisThread::~ClassicNumbersOnThisThread() {
    if (previous_ != nullptr) {
        std::setlocale(LC_ALL, static_cast<const char*>(previous_));
        std::free(previous_);
    }
    _configthreadlocale(previous_mode_);
}

#endif  // _WIN32
