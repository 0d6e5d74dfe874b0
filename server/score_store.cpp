// The scores table and its statements.
#include "server/score_store.h"

#include <sqlite3.h>

#include <memory>

namespace {

// Run on each open; IF NOT EXISTS makes it a no-op on an existing file. submitted_at defaults to
// the UTC time of insertion, email and password_hash are the only nullable columns, and the index
// serves list's ORDER BY score.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS scores (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  submitted_at TEXT NOT NULL DEFAULT (datetime('now')),
  score INTEGER NOT NULL, duration_ms INTEGER NOT NULL, time_based INTEGER NOT NULL,
  width INTEGER NOT NULL, height INTEGER NOT NULL, msaa INTEGER NOT NULL, fullscreen INTEGER NOT NULL,
  vendor_id INTEGER NOT NULL, device_id INTEGER NOT NULL, cpu_speed_mhz INTEGER NOT NULL, gpu_count INTEGER NOT NULL,
  nickname TEXT NOT NULL, cpu TEXT NOT NULL, os TEXT NOT NULL, renderer TEXT NOT NULL, drivers TEXT NOT NULL,
  mac_address TEXT NOT NULL, physx_version INTEGER NOT NULL, physx_on_gpu INTEGER NOT NULL,
  start_temperature INTEGER NOT NULL, end_temperature INTEGER NOT NULL,
  core_clock INTEGER NOT NULL, memory_clock INTEGER NOT NULL, shader_clock INTEGER NOT NULL,
  run_figures TEXT NOT NULL,
  gpus TEXT NOT NULL,
  email TEXT,
  password_hash TEXT
);
CREATE INDEX IF NOT EXISTS scores_by_score ON scores (score);
)sql";

// readRow reads columns by position in exactly this order. email and password_hash are left out,
// so no read ever returns them.
constexpr const char* kColumns = "id, submitted_at, score, duration_ms, time_based, width, height, msaa, fullscreen, vendor_id, device_id, "
                                 "cpu_speed_mhz, gpu_count, nickname, cpu, os, renderer, drivers, mac_address, physx_version, "
                                 "physx_on_gpu, start_temperature, end_temperature, core_clock, memory_clock, shader_clock, "
                                 "run_figures, gpus";

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// On failure the Statement holds null, which callers test before use.
Statement prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return Statement(nullptr, sqlite3_finalize);
    return Statement(statement, sqlite3_finalize);
}

// The explicit length keeps the whole text, and SQLITE_TRANSIENT makes SQLite copy it, so
// temporaries such as the joined figures in add may be destroyed right after binding.
void bindText(sqlite3_stmt* s, int index, const std::string& text)
{
    sqlite3_bind_text(s, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// An empty text is stored as NULL rather than as an empty string.
void bindOptionalText(sqlite3_stmt* s, int index, const std::string& text)
{
    if (text.empty())
        sqlite3_bind_null(s, index);
    else
        bindText(s, index, text);
}

// Numbers joined by '_': {1, 20, 3} gives "1_20_3".
template <std::size_t N> std::string joined(const std::array<int, N>& values)
{
    std::string text;
    for (const int v : values)
        text += (text.empty() ? "" : "_") + std::to_string(v);
    return text;
}

// The GPU slots as "vendor_device_core_memory_mV_temperature_load", joined by '|'.
std::string gpuText(const std::array<ScoreGpu, 4>& gpus)
{
    std::string text;
    for (const ScoreGpu& g : gpus) {
        const std::array<int, 7> values {g.vendorId, g.deviceId, g.coreClock, g.memoryClock, g.millivolts, g.temperature, g.load};
        text += (text.empty() ? "" : "|") + joined(values);
    }
    return text;
}

// Reads up to N numbers with atoi, which stops at the separator. With fewer fields the remaining
// values keep what they held, so "5_7" read into three values sets only the first two; fields past
// N are ignored.
template <std::size_t N> void readNumbers(const std::string& text, char separator, std::array<int, N>& values)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < N && start <= text.size(); ++i) {
        values[i] = std::atoi(text.c_str() + start);
        const std::size_t next = text.find(separator, start);
        if (next == std::string::npos)
            break;
        start = next + 1;
    }
}

// A NULL column reads as an empty text.
std::string column(sqlite3_stmt* s, int index)
{
    const unsigned char* text = sqlite3_column_text(s, index);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Column indices run from 2, after id and submitted_at, through the three loops, so their order
// must match kColumns exactly, just as add's binds must match its INSERT.
StoredScore readRow(sqlite3_stmt* s)
{
    StoredScore row;
    row.id = sqlite3_column_int64(s, 0);
    row.submittedAt = column(s, 1);
    ScoreEntry& e = row.entry;
    int* const numbers[] = {&e.score, &e.durationMs, &e.timeBased, &e.width, &e.height, &e.msaa, &e.fullscreen, &e.vendorId, &e.deviceId,
        &e.cpuSpeedMhz, &e.gpuCount};
    int c = 2;
    for (int* n : numbers)
        *n = sqlite3_column_int(s, c++);
    for (std::string* t : {&e.nickname, &e.cpu, &e.os, &e.renderer, &e.drivers, &e.macAddress})
        *t = column(s, c++);
    for (int* n : {&e.physxVersion, &e.physxOnGpu, &e.startTemperature, &e.endTemperature, &e.coreClock, &e.memoryClock, &e.shaderClock})
        *n = sqlite3_column_int(s, c++);
    readNumbers(column(s, c++), '_', e.runFigures);
    const std::string gpus = column(s, c);
    std::size_t start = 0;
    for (ScoreGpu& g : e.gpus) {
        std::array<int, 7> v {};
        // When no '|' follows, find gives npos and the subtraction takes the rest of the text. A
        // stored text with fewer than four groups leaves the later slots as the entry set them.
        readNumbers(gpus.substr(start, gpus.find('|', start) - start), '_', v);
        g = ScoreGpu {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        start = gpus.find('|', start);
        if (start == std::string::npos)
            break;
        ++start;
    }
    return row;
}

} // namespace

ScoreStore::~ScoreStore()
{
    if (db_)
        sqlite3_close(db_);
}

// Every public method takes mutex_, so concurrent handlers take turns on the one connection.
// sqlite3_open can leave a handle in db_ even when it fails; the message is read from it, and the
// destructor closes it.
bool ScoreStore::open(const std::string& path, std::string& error)
{
    std::lock_guard lock(mutex_);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : "cannot create the scores table";
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Prepared anew on each call. The 28 placeholders are bound in column order: 11 ints, 6 texts, 7
// ints, then figures, gpus, email and hash. Returns 0 when preparing or stepping fails, else the
// new row's id.
long long ScoreStore::add(const ScoreEntry& e, const std::string& passwordHash)
{
    std::lock_guard lock(mutex_);
    Statement s = prepare(db_,
        "INSERT INTO scores (score, duration_ms, time_based, width, height, msaa, fullscreen, vendor_id, device_id, "
        "cpu_speed_mhz, gpu_count, nickname, cpu, os, renderer, drivers, mac_address, physx_version, physx_on_gpu, "
        "start_temperature, end_temperature, core_clock, memory_clock, shader_clock, run_figures, gpus, email, "
        "password_hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!s)
        return 0;
    int i = 1;
    for (const int n :
        {e.score, e.durationMs, e.timeBased, e.width, e.height, e.msaa, e.fullscreen, e.vendorId, e.deviceId, e.cpuSpeedMhz, e.gpuCount})
        sqlite3_bind_int(s.get(), i++, n);
    for (const std::string* t : {&e.nickname, &e.cpu, &e.os, &e.renderer, &e.drivers, &e.macAddress})
        bindText(s.get(), i++, *t);
    for (const int n : {e.physxVersion, e.physxOnGpu, e.startTemperature, e.endTemperature, e.coreClock, e.memoryClock, e.shaderClock})
        sqlite3_bind_int(s.get(), i++, n);
    bindText(s.get(), i++, joined(e.runFigures));
    bindText(s.get(), i++, gpuText(e.gpus));
    bindOptionalText(s.get(), i++, e.email);
    bindOptionalText(s.get(), i++, passwordHash);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        return 0;
    return sqlite3_last_insert_rowid(db_);
}

std::optional<StoredScore> ScoreStore::find(long long id)
{
    std::lock_guard lock(mutex_);
    // Returns nothing both when no row has the id and when preparing fails.
    Statement s = prepare(db_, std::string("SELECT ") + kColumns + " FROM scores WHERE id = ?");
    if (!s)
        return std::nullopt;
    sqlite3_bind_int64(s.get(), 1, id);
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return std::nullopt;
    return readRow(s.get());
}

// Numbered placeholders let each filter be bound once and tested twice. An empty filter matches
// every row, and a non-empty one is a case-insensitive substring test, so "gtx" matches "GeForce
// GTX 1080". Equal scores keep submission order through id ASC.
std::vector<StoredScore> ScoreStore::list(const ScoreQuery& query)
{
    std::lock_guard lock(mutex_);
    // Only the order's direction is chosen here, from two fixed texts.
    Statement s = prepare(db_,
        std::string("SELECT ") + kColumns
            + " FROM scores WHERE (?1 = '' OR instr(lower(renderer), lower(?1)) > 0)"
              " AND (?2 = '' OR instr(lower(cpu), lower(?2)) > 0)"
              " ORDER BY score "
            + (query.ascending ? "ASC" : "DESC") + ", id ASC LIMIT ?3");
    std::vector<StoredScore> rows;
    if (!s)
        return rows;
    bindText(s.get(), 1, query.renderer);
    bindText(s.get(), 2, query.cpu);
    sqlite3_bind_int(s.get(), 3, query.limit);
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        rows.push_back(readRow(s.get()));
    return rows;
}

long long ScoreStore::count()
{
    std::lock_guard lock(mutex_);
    Statement s = prepare(db_, "SELECT count(*) FROM scores");
    // Any failure counts as 0 scores.
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}
