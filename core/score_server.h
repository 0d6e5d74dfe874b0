// Our score server, which also serves the product's web pages.
#pragma once

namespace core {

inline constexpr const char* kDefaultScoreServer = "http://127.0.0.1:8080";

} // namespace core
