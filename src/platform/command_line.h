// The one command-line splitter. Every child is started from an argv made here; nothing is
// ever handed to a shell. It follows the Windows C runtime rules, so command lines written
// for the Windows client keep their meaning:
//  - blanks and tabs separate words; a run of them is one separator;
//  - double quotes group and are removed;
//  - 2n backslashes before a quote give n backslashes and the quote toggles grouping;
//  - 2n+1 backslashes before a quote give n backslashes and a literal quote;
//  - backslashes not followed by a quote are taken literally;
//  - inside quotes, a doubled quote gives one literal quote.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::platform {

// The longest single argument that Linux hands to a new program (MAX_ARG_STRLEN, 32 pages
// of 4 KiB, less the terminating NUL); a longer one makes the start fail.
inline constexpr std::size_t kMaxArgumentLength = 32 * 4096 - 1;

std::vector<std::string> SplitCommandLine(std::string_view line);

// The inverse for display and for building lines: quotes one argument (when it holds a
// blank, tab or quote, is empty, or always is set) so that SplitCommandLine gives it back
// unchanged. A quote inside is written doubled, never as \", so that every quote of the
// result pairs up and a scan for quoted stretches (SplitRedirection) stays in step.
std::string QuoteArgument(std::string_view argument, bool always = false);

} // namespace orvix::platform
