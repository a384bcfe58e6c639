#pragma once

// What the virtual reader does with the next request, as a small control
// file says, so a test can walk the failure paths a kernel produces. The
// file holds one word, optionally followed by a number:
//   answer      answer every request (also when the file is missing or empty)
//   error       answer every request with an I/O error
//   short N     answer get requests with their first N bytes only
//   silent      leave get requests unanswered (the kernel gives up on its
//               own); set requests are still answered
//   unplug [N]  unplug the device at the N-th request from now (1 unless
//               given) and leave

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kernelrig {

enum class Misbehaviour { None, Error, Short, Silent, Unplug };

struct Behaviour {
  Misbehaviour kind = Misbehaviour::None;
  // With Short: how many bytes of the answer, report-ID byte included.
  std::size_t shortLength = 0;
  // With Unplug: the request, counted from 1, at which the device leaves.
  std::size_t unplugAt = 1;
};

// nullopt for text that names no behaviour.
std::optional<Behaviour> ParseBehaviour(std::string_view text);

// The behaviour `controlFile` asks for; None when the path is empty or the
// file does not exist; nullopt when it cannot be read or names no behaviour.
std::optional<Behaviour> ReadBehaviour(const std::filesystem::path& controlFile);

}  // namespace kernelrig
