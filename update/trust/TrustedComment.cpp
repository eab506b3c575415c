/*
 * Reads named fields out of a tab-separated trusted comment and judges the comment against the
 * fetched file's name and the current time. CheckTrustedComment calls TrustedNumber and
 * TrustedField in turn, and TrustedNumber parses the text that TrustedField finds.
 */
#include "update/trust/TrustedComment.h"

#include <charconv>

namespace vyn {

std::optional<std::string_view> TrustedField(std::string_view Comment, std::string_view Name) {
  // Each new search starts one past the last hit. A name inside another word, such as "file" in
  // "myfile:", fails the field-start test and the next occurrence is tried.
  for (std::size_t at = Comment.find(Name); at != std::string_view::npos;
       at = Comment.find(Name, at + 1)) {
    const bool fieldStart = at == 0 || Comment[at - 1] == '\t' || Comment[at - 1] == ' ';
    const std::size_t colon = at + Name.size();
    if (!fieldStart || colon >= Comment.size() || Comment[colon] != ':') continue;
    const std::string_view rest = Comment.substr(colon + 1);
    // For "timestamp:5\tfile:a" and "timestamp" this gives "5"; the last field runs to the end of
    // the comment.
    return rest.substr(0, rest.find('\t'));
  }
  return std::nullopt;
}

std::optional<long long> TrustedNumber(std::string_view Comment, std::string_view Name) {
  const auto field = TrustedField(Comment, Name);
  if (!field || field->empty()) return std::nullopt;
  long long value = 0;
  const char* last = field->data() + field->size();
  const auto [end, error] = std::from_chars(field->data(), last, value);
  // from_chars accepts a leading minus, which the negative test then rejects. Trailing text is
  // allowed only after a blank, so "5 x" gives 5 but "5x" gives none.
  if (error != std::errc() || end == field->data() || value < 0 || (end != last && *end != ' '))
    return std::nullopt;
  return value;
}

TCommentCheck CheckTrustedComment(std::string_view Comment, std::string_view FileName,
                                  long long Now) {
  const auto timestamp = TrustedNumber(Comment, "timestamp");
  if (!timestamp) return TCommentCheck::ccNoTimestamp;
  // A missing file field compares as none, which differs from any name.
  if (TrustedField(Comment, "file") != FileName) return TCommentCheck::ccOtherFile;
  if (*timestamp > Now + KTimestampTolerance) return TCommentCheck::ccFuture;
  // An expires field that is present but unreadable counts as expired, not as absent. With Now at
  // 100, an expiry of 100 is already expired.
  if (TrustedField(Comment, "expires")) {
    const auto expires = TrustedNumber(Comment, "expires");
    if (!expires || *expires <= Now) return TCommentCheck::ccExpired;
  }
  return TCommentCheck::ccValid;
}

}  // namespace vyn
