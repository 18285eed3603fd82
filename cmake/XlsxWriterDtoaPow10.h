/* Put before libxlsxwriter's emyg_dtoa.c by cmake/XlsxWriter.cmake: ten to the power n, for
   0 <= n < 20 (every power a uint64_t holds), and 0 beyond, where the digit generator then rounds
   no further. Its own table stops at 10^9. */
#include <stdint.h>

static uint64_t halvaren_pow10_64(int n) {
    static const uint64_t powers[] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL,
                                      10000000000000000000ULL};
    return n >= 0 && n < 20 ? powers[n] : 0;
}
