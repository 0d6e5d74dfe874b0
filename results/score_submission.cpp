// The submission record's text, the hardware address, and the request sent
// through libcurl.
#include "results/score_submission.h"

#include "results/score_record.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <string.h>

#include <cstdio>
#include <mutex>

namespace results {

namespace {

constexpr const char* kUserAgent = "Pelkora_Cascadium_v1.4.0_Build_Nov  8 2011_at_09:23:49";
constexpr long kReplyTimeoutSeconds = 10;

std::string serverBase(const std::string& server)
{
    std::string base = server;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

// join("|", {1, 2, 3}) gives "1|2|3". Bools passed in the list become 0 or 1.
std::string join(const char* separator, std::initializer_list<int> values)
{
    std::string text;
    for (const int v : values) {
        if (!text.empty())
            text += separator;
        text += std::to_string(v);
    }
    return text;
}

std::string gpuSlot(const SubmissionRecord& record, std::size_t slot)
{
    // A slot with no GPU still writes three fields, with zero ids, so the record keeps its field
    // count.
    if (slot >= record.gpus.size())
        return "0|0|0_0_0";
    const SubmissionGpu& g = record.gpus[slot];
    return join("|", {g.vendorId, g.deviceId}) + "|" + join("_", {g.coreClock, g.memoryClock, g.millivolts, g.temperature, g.load});
}

struct Reply {
    std::string body;
    const std::atomic<bool>* cancel = nullptr;
};

// The body is capped at kMaxReplyBytes, yet the full byte count is returned, because libcurl
// aborts the transfer when a write callback reports fewer bytes than it was given.
std::size_t keepReply(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& reply = *static_cast<Reply*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = kMaxReplyBytes - reply.body.size();
    reply.body.append(data, bytes < room ? bytes : room);
    return bytes;
}

// A nonzero return makes libcurl abort the transfer, so setting the flag ends the request at the
// next progress call; the result then fails the CURLE_OK test.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& reply = *static_cast<Reply*>(user);
    return reply.cancel && reply.cancel->load() ? 1 : 0;
}

} // namespace

// Eleven integers, then the nickname ("Anonymous" when empty rather than "NULL"), the system
// texts, MAC address, figures, GPU slots, email and password. Each GPU slot adds three fields.
std::string formatSubmissionRecord(const SubmissionRecord& r, const std::string& macAddress)
{
    std::string text = join("|",
        {r.globalScore, r.durationMs, r.timeBased, r.width, r.height, r.msaaSamples, r.fullscreen, r.vendorId, r.deviceId, r.cpuSpeedMhz,
            r.gpuCount});
    text += "|" + (r.nickname.empty() ? std::string("Anonymous") : filterSubmissionText(r.nickname, 63));
    for (const std::string* system : {&r.cpu, &r.os, &r.renderer, &r.drivers})
        text += "|" + filterSubmissionText(*system);
    text += "|" + filterSubmissionText(macAddress, 17);
    text += "|" + std::to_string(r.physxVersion) + "|" + std::to_string(r.physxOnGpu);
    text += "|" + join("_", {r.startTemperature, r.endTemperature});
    text += "|" + join("_", {r.coreClock, r.memoryClock, r.shaderClock});
    std::string figures;
    for (const int figure : r.runFigures)
        figures += (figures.empty() ? "" : "_") + std::to_string(figure);
    text += "|" + figures;
    for (std::size_t slot = 0; slot < kSubmissionGpuSlots; ++slot)
        text += "|" + gpuSlot(r, slot);
    text += "|" + filterSubmissionText(r.email, 31);
    std::string password = filterSubmissionText(r.password, 31);
    text += "|" + password;
    // The local filtered copy of the password is wiped once it has been appended.
    wipeSecret(password);
    return text;
}

// Returns 2, with the all-zero placeholder, only when getifaddrs fails. Otherwise it returns 0 and
// takes the first non-loopback link-layer address of 6 bytes, keeping the placeholder when there
// is none.
int readMacAddress(std::string& destination)
{
    destination = "00-00-00-00-00-00";
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 2;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        if (link->sll_halen != 6)
            continue;
        char text[18];
        std::snprintf(text, sizeof text, "%.2X-%.2X-%.2X-%.2X-%.2X-%.2X", link->sll_addr[0], link->sll_addr[1], link->sll_addr[2],
            link->sll_addr[3], link->sll_addr[4], link->sll_addr[5]);
        destination = text;
        break;
    }
    freeifaddrs(list);
    return 0;
}

int submitScore(const std::string& server, const std::string& recordText, const std::atomic<bool>* cancel)
{
    static std::once_flag started;
    // curl_global_init is not thread-safe, and submissions run on their own thread, so call_once
    // makes it run exactly once.
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl)
        return -1;
    std::string url = serverBase(server) + submissionTarget(recordText);
    Reply reply;
    reply.cancel = cancel;
    // Only the headers the score server expects besides Host.
    curl_slist* headers = curl_slist_append(nullptr, "Accept:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_REFERER, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kReplyTimeoutSeconds);
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters because the
    // request runs off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &reply);
    // The transfer-info callback, and with it cancelling, is only called when progress is switched
    // on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // Status stays 0 when no answer arrived, which falls outside 200–299 below.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    // The address carries the (masked) password.
    wipeSecret(url);
    if (result != CURLE_OK || status < 200 || status > 299)
        return -1;
    return parseScoreId(reply.body);
}

std::string scorePageAddress(const std::string& server, int scoreId)
{
    return serverBase(server) + kScorePagePath + "?id=" + std::to_string(scoreId);
}

void wipeSecret(std::string& secret)
{
    // explicit_bzero is not removed by the optimiser the way a memset before clear() could be.
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace results
