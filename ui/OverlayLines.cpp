/*
 * Turns a shot's record and derived figures into the overlay's text, one line per call. The text
 * is written into a buffer the caller owns, and the returned pointer points into it, so the next
 * call with the same buffer overwrites the line.
 */
#include "ui/OverlayLines.h"

#include <cstdarg>
#include <cstdio>

#include "stats/ShotNumber.h"

namespace {

#if defined(__GNUC__)
// Lets the compiler check the arguments against the format; the positions count from one.
#define HALVAREN_PRINTF_LIKE(format_at, first_argument_at) \
    __attribute__((format(gnu_printf, format_at, first_argument_at)))
#else
#define HALVAREN_PRINTF_LIKE(format_at, first_argument_at)
#endif

// Declared apart from its definition because GCC does not accept the attribute after the
// declarator of a definition.
const char* Print(OverlayLineText& text, const char* format, ...) HALVAREN_PRINTF_LIKE(2, 3);

const char* Print(OverlayLineText& text, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // Cuts a line too long for the buffer and still ends it with a null.
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    return text.data();
}

}  // namespace

const char* FormatOverlayLine(OverlayLine line, const OverlayShot& shot, OverlayLineText& text) {
    const ShotStats& s = shot.stats;
    const DerivedFigures& f = shot.figures;
    switch (line) {
        case OverlayLine::kShot:
            // The cast matches %lld whatever integer type ShotNumber returns.
            return Print(text, "Current Shot: %lld", static_cast<long long>(ShotNumber(shot.shot)));
        case OverlayLine::kAttempts:
            return Print(text, "Attempts: %d/%d (Best: %d)", s.attempts, shot.max_attempts,
                         s.lifetime_attempts_at_best);
        case OverlayLine::kSuccesses:
            return Print(text, "Successes: %d / Best: %d", s.successes, s.lifetime_best_successes);
        case OverlayLine::kConsistency:
            return Print(text, "Consistency: %.1f%% (Best: %.1f%%)", f.current_consistency,
                         f.best_consistency);
        case OverlayLine::kBoostHeading:
            return Print(text, "--- Boost Usage ---");
        case OverlayLine::kBoostAverageAll:
            return Print(text, "Avg (All): %.1f", f.average_boost);
        case OverlayLine::kBoostAverageSuccess:
            return Print(text, "Avg (S) / Best (C) Avg: %.1f / %.1f", f.average_success_boost,
                         f.best_average_boost);
        case OverlayLine::kBoostLeast:
            return Print(text, "Min (S): %.1f / Best: %.1f", f.least_boost, f.best_least_boost);
        case OverlayLine::kBoostCurrent:
            return Print(text, "Boost Current: %.1f", shot.current_boost);
        case OverlayLine::kCount:
            break;
    }
    // Reached for kCount or a value outside the enumeration: the line is empty rather than
    // whatever the buffer held before.
    text[0] = '\0';
    return text.data();
}

const char* FormatStreakLine(const StreakFigures& streak, OverlayLineText& text) {
    return Print(text, "Streak: %d (Best: %d)", streak.streak, streak.best);
}
