#pragma once
// The numbers of one stats-file field, read as the file has always been read: leading white space
// skipped, the longest number taken, whatever follows ignored. The process locale plays no part.
#include <cstdint>
#include <string_view>

// Throws std::invalid_argument "invalid stoi argument" when no digit leads the field and
// std::out_of_range "stoi argument out of range" outside the signed 32-bit range.
std::int32_t ReadIntField(std::string_view field);

// Decimal, hexadecimal ("0x"), "inf", "infinity" or "nan", rounded to the nearest float; a value
// beyond the float range becomes an infinity. Throws std::invalid_argument "invalid stod argument"
// when no number leads the field and std::out_of_range "stod argument out of range" when the
// value overflows double precision or underflows it to zero.
float ReadFloatField(std::string_view field);

// The number at the start of [first, last) when it has the plain form the stats file writes: an
// optional "-", then for an integer one to nine digits, for a float one to fifteen digits with
// at most one "." among or after them. Gives where the number ends, and in `value` what
// ReadIntField / ReadFloatField give a field that ends there; null, `value` untouched, for any
// other form (white space, a "+", more digits, an exponent, "inf"...), which those two read.
const char* ReadWrittenInt(const char* first, const char* last, std::int32_t& value);
const char* ReadWrittenFloat(const char* first, const char* last, float& value);
