#pragma once

// What msrctl says about a command line it cannot parse: the parser's finding, phrased as msrctl
// phrases its other failures, with where to read how to write it.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// The failure line (without "msrctl: ") for `error`, raised while `program` parsed `arguments`
// (the program name first).
std::string DescribeParseError(const CLI::ParseError& error, const CLI::App& program,
                               const std::vector<std::string>& arguments);

}  // namespace cli
