#pragma once
// Text from the game (a pack's name is whatever bytes its file name holds) as HTML shows it: the
// characters that mean something to HTML escaped, so that a name never becomes markup, and what
// is not UTF-8 shown as U+FFFD, the replacement character. No host needed.
#include <string>
#include <string_view>

// `text` as the content of an element or a quoted attribute value. Each byte that starts no
// well-formed UTF-8 sequence, and each control character but tab and line break (which HTML
// does not show as text), becomes U+FFFD; & < > " ' become character references.
void AppendHtmlText(std::string& out, std::string_view text);
