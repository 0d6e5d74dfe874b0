// The score server's database: one SQLite file with a table of scores. Every
// statement takes its values as bound parameters. Safe to use from several
// threads (one connection behind a lock).
#pragma once

#include "server/submission_check.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct StoredScore {
    long long id = 0;
    std::string submittedAt; // UTC, "YYYY-MM-DD HH:MM:SS"
    ScoreEntry entry; // without e-mail and password
};

struct ScoreQuery {
    std::string renderer; // part of the renderer's name, any case; empty: all
    std::string cpu; // part of the CPU's name, any case; empty: all
    bool ascending = false;
    int limit = 500;
};

class ScoreStore {
public:
    ScoreStore() = default;
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Opens (creating when missing) the database; false with the reason.
    bool open(const std::string& path, std::string& error);
    // Stores the entry with the password's salted hash (empty: none) and
    // returns its id; 0 when it could not be stored.
    long long add(const ScoreEntry& entry, const std::string& passwordHash);
    std::optional<StoredScore> find(long long id);
    std::vector<StoredScore> list(const ScoreQuery& query);
    long long count();

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};
