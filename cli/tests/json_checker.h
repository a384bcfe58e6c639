#pragma once

// A small strict JSON reader for the tests: it says whether a text is one well-formed JSON value
// written in plain ASCII, as msrctl promises its documents to be, and where it is not.

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/failure.h"

namespace cli::testing {

class JsonChecker {
 public:
  // Nullopt for one well-formed value (surrounding white space allowed); otherwise the offset and
  // what was expected there.
  static std::optional<fileio::Failure> Problem(std::string_view text) {
    JsonChecker checker(text);
    if (!checker.Value()) return fileio::Failure(checker.problem_);
    checker.Space();
    if (checker.at_ == text.size()) return std::nullopt;
    checker.Fail("the end of the text");
    return fileio::Failure(checker.problem_);
  }

 private:
  explicit JsonChecker(std::string_view text) : text_(text) {}

  bool Fail(const std::string& expected) {
    if (problem_.empty()) problem_ = "at " + std::to_string(at_) + ": expected " + expected;
    return false;
  }
  char Next() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void Space() {
    while (at_ < text_.size() &&
           (Next() == ' ' || Next() == '\n' || Next() == '\t' || Next() == '\r')) {
      ++at_;
    }
  }
  bool Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return Fail(std::string(word));
    at_ += word.size();
    return true;
  }

  bool Value() {
    Space();
    switch (Next()) {
      case '{':
        return Members('}', true);
      case '[':
        return Members(']', false);
      case '"':
        return String();
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        return Number();
    }
  }

  // An object (with keys) or an array, from its opening bracket.
  bool Members(char close, bool keyed) {
    ++at_;
    Space();
    if (Next() == close) {
      ++at_;
      return true;
    }
    for (;;) {
      if (keyed) {
        Space();
        if (Next() != '"' || !String()) return Fail("a key");
        Space();
        if (Next() != ':') return Fail("':'");
        ++at_;
      }
      if (!Value()) return false;
      Space();
      if (Next() == close) {
        ++at_;
        return true;
      }
      if (Next() != ',') return Fail(std::string("',' or '") + close + "'");
      ++at_;
    }
  }

  bool String() {
    ++at_;
    for (;;) {
      const auto c = static_cast<unsigned char>(Next());
      if (at_ >= text_.size()) return Fail("the closing quote");
      if (c < 0x20 || c >= 0x7F) return Fail("printable ASCII or an escape");
      ++at_;
      if (c == '"') return true;
      if (c != '\\') continue;
      const char escaped = Next();
      ++at_;
      if (escaped == 'u') {
        for (int digit = 0; digit < 4; ++digit, ++at_) {
          if (!std::isxdigit(static_cast<unsigned char>(Next()))) return Fail("four hex digits");
        }
      } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
        return Fail("an escape");
      }
    }
  }

  bool Number() {
    const std::size_t start = at_;
    if (Next() == '-') ++at_;
    if (!std::isdigit(static_cast<unsigned char>(Next()))) return Fail("a value");
    if (Next() == '0') {
      ++at_;
    } else {
      while (std::isdigit(static_cast<unsigned char>(Next()))) ++at_;
    }
    if (Next() == '.' || Next() == 'e' || Next() == 'E') return Fail("an integer");
    return at_ > start;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string problem_;
};

}  // namespace cli::testing
