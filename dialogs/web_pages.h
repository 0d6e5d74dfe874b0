// The program's web pages and the link opener. Every page lives on the score
// server (its address is a setting); the redirect page takes the page's id in
// its query.
#pragma once

#include "core/score_server.h"

#include <string>

namespace dialogs {

// Redirect ids of the pages.
inline constexpr int kPageScoreSite = 11;
inline constexpr int kPageSignUp = 17;
inline constexpr int kPageCompareScores = 305;
inline constexpr int kPageDonate = 13;
inline constexpr int kPageTwitter = 12;
inline constexpr int kPageToolOne = 100;
inline constexpr int kPageToolTwo = 200;
inline constexpr int kPageHome = 300;
inline constexpr int kPageLatestVersion = 302;
inline constexpr int kPageOnlineScores = 306;
inline constexpr int kPageToolThree = 400;
inline constexpr int kPageToolFour = 500;
inline constexpr int kPageToolFive = 600;

// server + "/redirect?id=" + id; a trailing '/' of the server is dropped.
std::string redirectAddress(const std::string& server, int id);
// The author's page: server + "/author".
std::string authorAddress(const std::string& server);

// The score server's address the dialogs' links use: the score_server setting.
const std::string& scoreServerAddress();

// Opens the address in the user's browser; an empty address does nothing.
void openWebPage(const std::string& address);

} // namespace dialogs
