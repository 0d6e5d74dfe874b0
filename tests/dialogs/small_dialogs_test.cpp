// The particle-count and About dialogs driven without a display, and the
// pages the links open.
#include "core/startup_options.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/small_dialogs.h"
#include "dialogs/web_pages.h"
#include "platform/dialog.h"

#include <gtest/gtest.h>

namespace {

// Each case resets the count to 1234 and types one string. Only a value above zero that fits an
// int replaces it: "0", "-5", "abc", "" and the out-of-range 99999999999 all leave 1234, while
// 2000000000 fits and is kept.
TEST(ParticleCountDialog, KeepsTheCountUnlessANumberAboveZeroIsTyped)
{
    const struct {
        const char* typed;
        int expected;
    } cases[] = {{"50000", 50000}, {"0", 1234}, {"-5", 1234}, {"abc", 1234}, {"", 1234}, {"99999999999", 1234}, {"2000000000", 2000000000}};
    for (const auto& c : cases) {
        core::startupOptions().num_total_particles = 1234;
        std::string shown;
        // The callback runs once the dialog is shown headless: it records what the box opened
        // with, replaces the text, then presses the key that ends with kIdOk.
        platform::showDialogsHeadless([&](platform::Dialog& d) {
            shown = d.text(dialogs::kParticleCountEdit);
            // Typed as a user would, or straight into the box.
            d.setText(dialogs::kParticleCountEdit, c.typed);
            platform::pressDialogKey(d, 0x0D);
        });
        EXPECT_EQ(dialogs::showParticleCountDialog(nullptr), platform::kIdOk) << c.typed;
        // The box always opens showing the current count, whatever is typed afterwards.
        EXPECT_EQ(shown, "1234");
        EXPECT_EQ(core::startupOptions().num_total_particles, c.expected) << c.typed;
    }
    // The callback is cleared so later dialogs are not scripted by it.
    platform::showDialogsHeadless(nullptr);
}

TEST(ParticleCountDialog, CancelChangesNothing)
{
    core::startupOptions().num_total_particles = 777;
    platform::showDialogsHeadless([](platform::Dialog& d) {
        platform::typeText(d, dialogs::kParticleCountEdit, "5");
        // The typed "5" is thrown away because this key ends the dialog with kIdCancel.
        platform::pressDialogKey(d, 0x1B);
    });
    EXPECT_EQ(dialogs::showParticleCountDialog(nullptr), platform::kIdCancel);
    EXPECT_EQ(core::startupOptions().num_total_particles, 777);
    platform::showDialogsHeadless(nullptr);
}

TEST(AboutDialog, TextsAndLinks)
{
    platform::showDialogsHeadless([](platform::Dialog& d) {
        EXPECT_EQ(d.text(dialogs::about_ids::kTitle), "Pelkora Cascadium v1.4.0 - NVIDIA PhysX benchmark");
        EXPECT_EQ(d.text(dialogs::about_ids::kBuildLine), "Build: [Nov  8 2011 @ 09:23:50]");
        EXPECT_NE(d.text(dialogs::about_ids::kAddresses).find(" | "), std::string::npos);
        // The About dialog stays open until the callback presses OK, and only then does
        // showAboutDialog return.
        EXPECT_FALSE(d.ended());
        platform::pressControl(d, platform::kIdOk);
    });
    dialogs::showAboutDialog(nullptr);
    platform::showDialogsHeadless(nullptr);
}

TEST(WebPages, EveryLinkGoesToTheScoreServer)
{
    // The id is appended as "/redirect?id=N", and a base ending in a slash gains no second slash.
    EXPECT_EQ(dialogs::redirectAddress("http://127.0.0.1:8080", 302), "http://127.0.0.1:8080/redirect?id=302");
    EXPECT_EQ(dialogs::redirectAddress("http://scores.example/", 306), "http://scores.example/redirect?id=306");
    const struct {
        int id;
        const char* page;
    } cases[] = {
        {dialogs::about_ids::kHomepage, "/redirect?id=300"},
        {dialogs::about_ids::kTwitter, "/redirect?id=12"},
        {dialogs::about_ids::kToolTwo, "/redirect?id=200"},
        {dialogs::about_ids::kToolThree, "/redirect?id=400"},
        {dialogs::about_ids::kToolFive, "/redirect?id=600"},
        {dialogs::about_ids::kToolOne, "/redirect?id=100"},
        {dialogs::about_ids::kToolFour, "/redirect?id=500"},
        {dialogs::about_ids::kDonate, "/redirect?id=13"},
        {dialogs::about_ids::kAuthor, "/author"},
    };
    // Every page is built on kDefaultScoreServer: the links go through redirect ids, except the
    // author link, which is a direct path. An id with no page, such as OK, yields an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(dialogs::aboutPage(c.id), std::string(core::kDefaultScoreServer) + c.page) << c.id;
    EXPECT_EQ(dialogs::aboutPage(platform::kIdOk), "");
}

} // namespace
