// The exchange between the orvix-askpass helper (started by ssh as its SSH_ASKPASS) and the
// run that started ssh, over the run's socket (askpass channel). One request, one reply,
// then the connection closes:
//
//   helper -> run:  "orvix-askpass 1\n" "token " HEX "\n" "prompt " N "\n" N bytes
//   run -> helper:  "answer " N "\n" N bytes      (the helper prints them for ssh)
//                   "cancel\n"                    (the helper exits non-zero)
//
// The token is the run's random secret from the helper's environment: only a process
// started by the run can ask. Plain functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace orvix::platform {

inline constexpr const char* kAskpassSocketVariable = "ORVIX_ASKPASS_SOCKET";
inline constexpr const char* kAskpassTokenVariable = "ORVIX_ASKPASS_TOKEN";
inline constexpr std::size_t kMaxAskpassPrompt = 64 * 1024;
inline constexpr std::size_t kMaxAskpassAnswer = 4096;

std::string EncodeAskpassRequest(const std::string& token, const std::string& prompt);
// What a complete request holds; false while buffer is short of one, or when it is malformed
// (malformed is true then).
bool DecodeAskpassRequest(const std::string& buffer, std::string& token, std::string& prompt,
                          bool& malformed);

// none: Cancel.
std::string EncodeAskpassReply(const std::optional<std::string>& answer);
// False while buffer is short of a reply, or when it is malformed (malformed is true).
bool DecodeAskpassReply(const std::string& buffer, std::optional<std::string>& answer,
                        bool& malformed);

// Compares without stopping at the first difference, so the time taken tells nothing.
bool SameSecret(const std::string& a, const std::string& b);

} // namespace orvix::platform
