// The score server's pages: a score, the score list as HTML and as JSON, the
// home, sign-up and author pages, and the targets of the program's redirect
// ids. Every text taken from a record is escaped.
#pragma once

#include "server/score_store.h"

#include <optional>
#include <string>
#include <vector>

std::string escapeHtml(const std::string& text);
std::string escapeJson(const std::string& text);

std::string scorePage(const StoredScore& score);
// The list, with the query's filters shown in the form.
std::string scoreListPage(const std::vector<StoredScore>& scores, const ScoreQuery& query);
std::string scoreListJson(const std::vector<StoredScore>& scores);
std::string homePage(long long scoreCount);
std::string signUpPage();
std::string authorPage();
std::string messagePage(const std::string& title, const std::string& text);

// Where the program's redirect id leads on this server: a path of its own,
// or nothing for an unknown id.
std::optional<std::string> redirectTarget(long long id);
