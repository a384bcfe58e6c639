#pragma once

// msrctl's help pages: the parser's layout with its texts wrapped to a terminal's width, the
// commands listed with their one-line purposes, and a flag that may take a value shown as
// "--simulated-reader[=STATE]".

#include <string>

#include <CLI/CLI.hpp>

namespace cli {

class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter();

  std::string make_option_name(const CLI::Option* option, bool positional) const override;
  std::string make_option_opts(const CLI::Option* option) const override;
  std::string make_option_desc(const CLI::Option* option) const override;
  std::string make_subcommand(const CLI::App* command) const override;
  std::string make_description(const CLI::App* app) const override;
  std::string make_footer(const CLI::App* app) const override;
};

// `text` with each paragraph broken into lines of at most `width` characters where it has
// spaces.
std::string WrapText(const std::string& text, std::size_t width);

}  // namespace cli
