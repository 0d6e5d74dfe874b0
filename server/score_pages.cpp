// HTML and JSON of the score server.
#include "server/score_pages.h"

#include <cstdio>

namespace {

// Wraps a body in the common document. The title is escaped here, but the body goes in as is, so
// callers must escape any record text they put into it.
std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title)
        + "</title>\n<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
          "td,th{border:1px solid #bbb;padding:2px 8px;text-align:left}</style></head>\n<body>\n<h1>"
        + escapeHtml(title) + "</h1>\n" + body
        + "\n<p><a href=\"/\">Home</a> | <a href=\"/scores\">Online scores</a></p>\n</body></html>\n";
}

// Escapes both cells, so callers pass raw text.
std::string row(const std::string& label, const std::string& value)
{
    return "<tr><th>" + escapeHtml(label) + "</th><td>" + escapeHtml(value) + "</td></tr>\n";
}

std::string n(long long value) { return std::to_string(value); }

// The query text of a list address, its values percent-encoded.
std::string urlEncode(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Rebuilds the current list address with both filters kept and only the sort changed. The result
// contains '&', so scoreListPage escapes it before placing it in an href.
std::string listAddress(const ScoreQuery& query, bool ascending)
{
    return "/scores?renderer=" + urlEncode(query.renderer) + "&cpu=" + urlEncode(query.cpu) + "&sort=" + (ascending ? "score" : "-score");
}

} // namespace

// Replaces the five characters that matter in element text and in quoted attribute values; every
// other byte, UTF-8 included, is copied unchanged.
std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string escapeJson(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Every record text goes through row, which escapes it; the run figures are read by their named
// indices into runFigures.
std::string scorePage(const StoredScore& s)
{
    const ScoreEntry& e = s.entry;
    const auto& f = e.runFigures;
    std::string body = "<table>\n";
    body += row("Score id", n(s.id));
    body += row("Submitted (UTC)", s.submittedAt);
    body += row("Nickname", e.nickname);
    body += row("Score", n(e.score) + " points");
    body += row("PhysX score", n(f[kFigurePhysxScore]));
    body += row("GraphX score", n(f[kFigureGraphicsScore]));
    body += row("Average FPS", n(f[kFigureAvgFps]));
    body += row("Average SPS", n(f[kFigureAvgSps]));
    body += row("Duration", n(e.durationMs) + " ms");
    body += row("Resolution", n(e.width) + "x" + n(e.height) + (e.fullscreen ? " full screen" : " windowed"));
    body += row("MSAA", n(e.msaa) + "X");
    body += row("Particles", n(f[kFigureParticles]));
    body += row("Emitters", n(f[kFigureEmitters]));
    body += row("Multithreaded", f[kFigureMultithreaded] ? "ON" : "OFF");
    body += row("Async", f[kFigureAsync] ? "ON" : "OFF");
    body += row("CPU multicore", f[kFigureMulticore] ? "ON" : "OFF");
    body += row("Post-FX", f[kFigurePostFx] ? "ON" : "OFF");
    // Only the value 2 shows as GPU; any other value shows CPU.
    body += row("PhysX", e.physxOnGpu == 2 ? "GPU" : "CPU");
    body += row("Renderer", e.renderer);
    body += row("Drivers", e.drivers);
    body += row("CPU", e.cpu);
    body += row("CPU speed", n(e.cpuSpeedMhz) + " MHz");
    body += row("OS", e.os);
    body += row("GPUs", n(e.gpuCount));
    body += row("Clocks", "core " + n(e.coreClock) + " MHz, memory " + n(e.memoryClock) + " MHz, shader " + n(e.shaderClock) + " MHz");
    body += row("GPU temperature",
        n(e.startTemperature) + " to " + n(e.endTemperature)
            + " \xC2\xB0"
              "C");
    for (std::size_t i = 0; i < e.gpus.size(); ++i) {
        const ScoreGpu& g = e.gpus[i];
        // A slot with both ids zero is skipped, but numbering follows the slot index, so the shown
        // GPU numbers can have gaps.
        if (g.vendorId == 0 && g.deviceId == 0)
            continue;
        char ids[32];
        // Masking to 16 bits keeps each id at four hex digits, so 4660 prints as 1234 and a
        // negative id cannot widen the field.
        std::snprintf(ids, sizeof ids, "%04X:%04X", g.vendorId & 0xFFFF, g.deviceId & 0xFFFF);
        body += row("GPU " + n(static_cast<long long>(i) + 1),
            std::string(ids) + ", core " + n(g.coreClock) + " MHz, memory " + n(g.memoryClock) + " MHz, " + n(g.millivolts) + " mV, "
                + n(g.temperature)
                + " \xC2\xB0"
                  "C, load "
                + n(g.load) + "%");
    }
    body += "</table>";
    return page("Cascadium score " + n(s.id), body);
}

std::string scoreListPage(const std::vector<StoredScore>& scores, const ScoreQuery& query)
{
    // The form repeats the current filters and carries the current sort direction in a hidden
    // field, so filtering keeps the order.
    std::string body = "<form method=\"get\" action=\"/scores\">Renderer <input name=\"renderer\" value=\"" + escapeHtml(query.renderer)
        + "\"> CPU <input name=\"cpu\" value=\"" + escapeHtml(query.cpu) + "\"> <input type=\"hidden\" name=\"sort\" value=\""
        + (query.ascending ? "score" : "-score") + "\"><input type=\"submit\" value=\"Filter\"></form>\n";
    body += "<p>Sort by score: <a href=\"" + escapeHtml(listAddress(query, false)) + "\">highest first</a> | <a href=\""
        + escapeHtml(listAddress(query, true)) + "\">lowest first</a></p>\n";
    body += "<table>\n<tr><th>#</th><th>Score</th><th>FPS</th><th>Nickname</th><th>Renderer</th><th>CPU</th><th>Resolution</th>"
            "<th>Particles</th></tr>\n";
    // The rank is the position within this filtered, sorted answer, not across all stored scores.
    int rank = 0;
    for (const StoredScore& s : scores) {
        const ScoreEntry& e = s.entry;
        body += "<tr><td>" + n(++rank) + "</td><td><a href=\"/benchmarks/cascadium_140_score.php?id=" + n(s.id) + "\">" + n(e.score)
            + "</a></td><td>" + n(e.runFigures[kFigureAvgFps]) + "</td><td>" + escapeHtml(e.nickname) + "</td><td>" + escapeHtml(e.renderer)
            + "</td><td>" + escapeHtml(e.cpu) + "</td><td>" + n(e.width) + "x" + n(e.height) + "</td><td>"
            + n(e.runFigures[kFigureParticles]) + "</td></tr>\n";
    }
    body += "</table>";
    return page("Cascadium online scores", body);
}

std::string scoreListJson(const std::vector<StoredScore>& scores)
{
    std::string out = "[";
    for (const StoredScore& s : scores) {
        const ScoreEntry& e = s.entry;
        // Anything past the opening bracket means an object was already written, so commas fall
        // only between objects; an empty list gives "[\n]\n".
        if (out.size() > 1)
            out += ",";
        // Only these fields are written: no e-mail, password hash, mac address, clocks or per-GPU
        // slots.
        out += "\n{\"id\":" + n(s.id) + ",\"submitted_at\":\"" + escapeJson(s.submittedAt) + "\",\"score\":" + n(e.score)
            + ",\"physx_score\":" + n(e.runFigures[kFigurePhysxScore]) + ",\"graphx_score\":" + n(e.runFigures[kFigureGraphicsScore])
            + ",\"avg_fps\":" + n(e.runFigures[kFigureAvgFps]) + ",\"avg_sps\":" + n(e.runFigures[kFigureAvgSps])
            + ",\"duration_ms\":" + n(e.durationMs) + ",\"width\":" + n(e.width) + ",\"height\":" + n(e.height)
            + ",\"fullscreen\":" + n(e.fullscreen) + ",\"msaa\":" + n(e.msaa) + ",\"particles\":" + n(e.runFigures[kFigureParticles])
            + ",\"emitters\":" + n(e.runFigures[kFigureEmitters]) + ",\"nickname\":\"" + escapeJson(e.nickname) + "\",\"renderer\":\""
            + escapeJson(e.renderer) + "\",\"drivers\":\"" + escapeJson(e.drivers) + "\",\"cpu\":\"" + escapeJson(e.cpu)
            + "\",\"cpu_speed_mhz\":" + n(e.cpuSpeedMhz) + ",\"os\":\"" + escapeJson(e.os) + "\",\"gpu_count\":" + n(e.gpuCount) + "}";
    }
    out += "\n]\n";
    return out;
}

std::string homePage(long long scoreCount)
{
    // The count comes from ScoreStore::count, which answers 0 when it cannot be read.
    return page("Cascadium Scores",
        "<p>A score server for the Cascadium benchmark, holding " + n(scoreCount)
            + " scores.</p>\n<p><a href=\"/scores\">Online scores</a> (also as <a href=\"/scores.json\">JSON</a>)</p>");
}

std::string signUpPage()
{
    return page("Cascadium Scores login",
        "<p>This server keeps no separate accounts: the e-mail address and password given with a submission are "
        "stored with the score (the password only as a salted hash). Both are optional.</p>");
}

std::string authorPage() { return page("The Cascadium team", "<p>Cascadium is written by the Cascadium team.</p>"); }

std::string messagePage(const std::string& title, const std::string& text) { return page(title, "<p>" + escapeHtml(text) + "</p>"); }

// Several program ids share one target. Any id not listed, including the 0 that idParameter gives
// for a bad parameter, returns nothing.
std::optional<std::string> redirectTarget(long long id)
{
    switch (id) {
    case 11: // score site
    case 300: // home page
    case 302: // latest version
        return "/";
    case 17:
        return "/signup";
    case 305: // compare your score
    case 306: // online scores
        return "/scores";
    case 12:
    case 13:
    case 100:
    case 200:
    case 400:
    case 500:
    case 600:
        return "/author";
    default:
        return std::nullopt;
    }
}
