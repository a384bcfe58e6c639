#pragma once

// What the fuzz programs share: a property check that stops the run with a message (libFuzzer
// keeps the input that broke it), and a scratch file for readers that take a path.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace fuzz {

// Aborts with `what` when `holds` is false.
void Require(bool holds, std::string_view what);

// A file of this process in the temporary folder, rewritten with `bytes`; returns its path.
const std::filesystem::path& WriteScratchFile(std::span<const std::uint8_t> bytes);
const std::filesystem::path& WriteScratchFile(std::string_view bytes);

}  // namespace fuzz
