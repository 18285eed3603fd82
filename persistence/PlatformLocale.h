#pragma once
// The C library's locale of one thread, which differs between POSIX systems
// (PlatformLocalePosix.cpp) and Windows (PlatformLocaleWindows.cpp). For libraries that print
// numbers with printf and so with the process's decimal separator, which a file format must not
// depend on.

// While it lives, the calling thread's C library formats and reads numbers as the "C" locale
// does (a '.' for the decimal point), whatever the process's locale; other threads keep theirs.
class ClassicNumbersOnThisThread {
public:
    ClassicNumbersOnThisThread();
    ~ClassicNumbersOnThisThread();
    ClassicNumbersOnThisThread(const ClassicNumbersOnThisThread&) = delete;
    ClassicNumbersOnThisThread& operator=(const ClassicNumbersOnThisThread&) = delete;

private:
    void* classic_ = nullptr;   // POSIX: the "C" locale made; Windows: unused
    void* previous_ = nullptr;  // POSIX: the thread's locale before; Windows: its name, copied
    int previous_mode_ = 0;     // Windows: the thread-locale mode before
};
