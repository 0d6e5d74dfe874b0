// Our score server, which also serves the product's web pages.
#pragma once

inline constexpr const char* kDefaultScoreServer = "http://127.0.0.1:8080";
