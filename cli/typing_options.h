#pragma once

// The options of the commands that type on a host layout (check-layout, preview, swipe-test,
// swipe): the settings file with the key code file of its "Others" layout, and the layout; and
// the settings and table those files give, or the reader holds.

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/command.h"
#include "keytext/language_tables.h"
#include "session/swipe_model.h"
#include "session/swipe_preview.h"
#include "typing/host_layout.h"

namespace cli {

struct TypingOptions {
  std::string settingsFile;  // empty: none given
  std::string keyCodeFile;
  std::string layout;
  CLI::Option* keyCodeFileOption = nullptr;
  CLI::Option* layoutOption = nullptr;

  // FILE.map and --key-file FILE.key, each with what this command's help says of it.
  void AddFiles(CLI::App& command, const std::string& settingsHelp, const std::string& keyFileHelp);
  // --layout LAYOUT[(VARIANT)] with `help`.
  void AddLayout(CLI::App& command, const std::string& help);

  std::optional<std::string> KeyCodeFile() const;
  // The layout --layout names, or the host's own (OpenLayoutOption).
  typing::OpenedLayout OpenLayout() const;
};

// What a swipe is typed with: the settings, the table and the table's name in messages.
struct TypedSettings {
  session::SwipeSettings settings;
  keytext::LanguageTable table{};
  std::string tableWording;
};

// The settings file and its key code file, checked as "Update" checks them (status
// kExitFileProblem when they cannot be used); without a settings file, what the reader holds,
// read back (a --key-file is then refused, naming `command`, with `withoutFile`: what the command
// does without one).
TypedSettings SettingsToType(Invocation& invocation, const TypingOptions& options,
                             const std::string& command, const std::string& withoutFile);

}  // namespace cli
