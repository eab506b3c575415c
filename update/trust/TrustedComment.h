#pragma once
// What a trusted comment says of its signature. minisign writes
// "timestamp:N<TAB>file:NAME<TAB>hashed"; `vynupdate sign` adds "expires:N". The comment is
// covered by the global signature, so it is read only once that signature held.

#include <optional>
#include <string_view>

namespace vyn {

// The text of field `Name` ("timestamp", "file", "expires"): what follows "Name:" at the start
// of the comment or after a tab or a blank, up to the next tab. None when the field is absent.
std::optional<std::string_view> TrustedField(std::string_view Comment, std::string_view Name);

// The field as a Unix time: decimal digits, up to a tab, a blank or the end. None when the
// field is absent or is no such number.
std::optional<long long> TrustedNumber(std::string_view Comment, std::string_view Name);

enum class TCommentCheck {
  ccValid,
  ccNoTimestamp,  // no moment: releases could not be told apart
  ccOtherFile,    // signed for another file than the one fetched
  ccFuture,       // signed more than a day ahead of the clock
  ccExpired       // its "expires" is reached, or cannot be read
};

// How far ahead of the clock a timestamp may be: clocks and time zones set wrong by hand.
constexpr long long KTimestampTolerance = 24 * 60 * 60;

// Holds the comment to what a control file's signature must say: a timestamp at most
// KTimestampTolerance ahead of `Now`, `FileName` as its file, and no expiry at or before `Now`.
TCommentCheck CheckTrustedComment(std::string_view Comment, std::string_view FileName,
                                  long long Now);

}  // namespace vyn
