#pragma once
#include <string_view>

namespace veltra {

// The message typed after the last picture of the list: three sentences to the user of 16,
// 21 and 24 characters, each followed by a blank. The pauses after characters 17, 39 and 64
// fall on those blanks, so the positions of the blanks matter, not only the lengths.
inline constexpr std::string_view kEndMessage =
    "Hold on, User... See colors run out... Return for fresh images. ";
inline constexpr std::string_view kClosingLine = "Knock, knock, User.";

}  // namespace veltra
