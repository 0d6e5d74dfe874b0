// A real demo run for render tests: a visible window (under Xvfb), the
// engine, initDemo in a stability-test configuration, and a scratch working
// directory with the data pictures beside it.
#pragma once

#include "core/startup_options.h"
#include "platform/window.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

class SceneFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // Data pictures replaced for a test: the bytes to write instead, or
    // nothing to leave the picture out. Read by SetUp.
    std::map<std::string, std::optional<std::string>> replacedPictures_;

    // Settings a test needs before initDemo; the defaults otherwise.
    virtual void configure(core::StartupOptions&) { }

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The pixel (x from the left, y from the top) of the window's presented frame.
    void readPixel(int x, int y, unsigned char rgb[3]) const;
    // The whole presented frame, rows from the top, RGB.
    std::vector<unsigned char> readFrame() const;
    // Window pixel of a world point seen by the main camera.
    void project(float x, float y, float z, int& px, int& py) const;
    // Mean brightness (0..255) of the 5 x 5 block around a world point on screen.
    float brightnessAt(float x, float y, float z) const;

    platform::Window* window_ = nullptr;
    std::string workDir_;
    std::string previousDir_;
    bool demoStarted_ = false;
};
