// Web page addresses on the score server and the link opener.
#include "dialogs/web_pages.h"

#include "core/startup_options.h"
#include "platform/open_url.h"

namespace dialogs {

namespace {

std::string withoutTrailingSlash(const std::string& server)
{
    std::string base = server;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

} // namespace

std::string redirectAddress(const std::string& server, int id)
{
    return withoutTrailingSlash(server) + "/redirect?id=" + std::to_string(id);
}

std::string authorAddress(const std::string& server) { return withoutTrailingSlash(server) + "/author"; }

const std::string& scoreServerAddress() { return core::startupOptions().score_server; }

void openWebPage(const std::string& address)
{
    if (!address.empty())
        platform::openUrl(address.c_str());
}

} // namespace dialogs
