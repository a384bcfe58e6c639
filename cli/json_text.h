#pragma once

// Values in msrctl's JSON documents, built with nlohmann's JSON library. A document is printed in
// plain ASCII: quotes, backslashes, control characters and every character beyond ASCII as
// escapes (\", \\, \n, \u00e9, surrogate pairs beyond U+FFFF), so that it reads the same whatever
// encoding the reading program assumes. Strings go into a document as UTF-8; bytes that are no
// character of their encoding become U+FFFD.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cli {

// A document or a part of one; members keep the order they were added in.
using Json = nlohmann::ordered_json;

// Text in the terminal's encoding (file names, device paths, messages) as a document's string.
std::string JsonText(std::string_view text);

// Bytes in the reader's single-byte code page (what a reader holds) as a document's string.
std::string JsonCodePageText(std::string_view bytes);

// `value` as printed, in plain ASCII: an object has a line per member, and each entry of a list
// that is a member has a line of its own (one line per reader, for scripts that read lines);
// everything deeper stands on its entry's line.
std::string JsonPrinted(const Json& value);

// Unicode text (what a host typed) as a document's string.
std::string JsonUnicodeText(std::u32string_view text);

}  // namespace cli
