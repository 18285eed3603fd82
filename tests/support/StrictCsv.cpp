/*
 * Reads the text one character at a time through a small state machine, with no lookahead.
 * Characters gather in a field, fields in a row and rows in the result; the first character a
 * state does not allow discards everything and returns nothing.
 */
#include "tests/support/StrictCsv.h"

namespace {

enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted, kAfterCr };

}  // namespace

std::optional<CsvRows> ReadStrictCsv(std::string_view text) {
    CsvRows rows;
    std::vector<std::string> row;
    std::string field;
    State state = State::kFieldStart;
    auto end_field = [&] {
        row.push_back(field);
        field.clear();
    };
    auto end_row = [&] {
        end_field();
        rows.push_back(row);
        row.clear();
    };
    // A comma ends the field, a CR the record (its LF must follow).
    auto separator = [&](char c) {
        // A comma stores the field at once, but a CR leaves it pending until end_row runs at the
        // LF.
        if (c == ',') {
            end_field();
            state = State::kFieldStart;
        } else if (c == '\r') {
            state = State::kAfterCr;
        }
        return c == ',' || c == '\r';
    };
    for (const char c : text) {
        switch (state) {
            case State::kFieldStart:
            case State::kUnquoted:
                if (c == '"') {
                    if (state == State::kUnquoted) return std::nullopt;
                    state = State::kQuoted;
                } else if (c == '\n') {
                    return std::nullopt;
                } else if (!separator(c)) {
                    field += c;
                    state = State::kUnquoted;
                }
                break;
            case State::kQuoted:
                if (c == '"')
                    state = State::kQuoteInQuoted;
                else
                    field += c;
                break;
            // The quote just read either closed the field or began a doubled one, and this
            // character decides: "a""b" yields a"b.
            case State::kQuoteInQuoted:
                if (c == '"') {
                    field += '"';
                    state = State::kQuoted;
                } else if (!separator(c)) {
                    return std::nullopt;
                }
                break;
            case State::kAfterCr:
                if (c != '\n') return std::nullopt;
                end_row();
                // With the row empty and this state set, a text that ends in CR LF gains no extra
                // record at the end.
                state = State::kFieldStart;
                break;
        }
    }
    if (state == State::kQuoted || state == State::kAfterCr) return std::nullopt;
    // A last record without its CR LF; an empty text has no record.
    if (state != State::kFieldStart || !row.empty()) end_row();
    return rows;
}
