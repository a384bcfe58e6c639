#pragma once

// The settings file that a save right after start-up writes, byte for byte, with the delivered
// encryption key.

#include <string_view>

namespace testsupport {

inline constexpr std::string_view kStartUpSettingsFile =
    "PP:\r\n"
    "PS:\r\n"
    "TK1P:\r\n"
    "TK1S:\r\n"
    "TK2P:\r\n"
    "TK2S:\r\n"
    "TK3P:\r\n"
    "TK3S:\r\n"
    "TK1M:2\r\n"
    "TK2M:2\r\n"
    "TK3M:2\r\n"
    "OO:0\r\n"
    "L:0\r\n"
    "TK1SS:%\r\n"
    "TK1ES:?\r\n"
    "TK2SS:;\r\n"
    "TK2ES:?\r\n"
    "TK3SS:+\r\n"
    "TK3ES:?\r\n"
    "TK1ErrMsg:\r\n"
    "TK2ErrMsg:\r\n"
    "TK3ErrMsg:\r\n"
    "OKPrefix:\r\n"
    "FailedPrefix:\r\n"
    "EncryptEnabled:1\r\n"
    "EncryptionKey:HV47-PLOMBER-XQT\r\n";

}  // namespace testsupport
