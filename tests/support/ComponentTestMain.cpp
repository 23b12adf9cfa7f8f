// The main of every component test: Qt's offscreen platform, with a primary
// screen of NOCTA_TEST_SCREEN ("1024x768", the default) at 96 pixels per inch.
// "1024x768+1024+0" puts the primary screen there on the desktop, with a
// second screen of the same size at the desktop's origin.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Forms.h"

namespace {

std::string ScreenJson(const char* name, int x, int y, int width, int height)
{
    std::ostringstream json;
    json << R"({"name":")" << name << R"(","x":)" << x << R"(,"y":)" << y << R"(,"width":)" << width
         << R"(,"height":)" << height << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1})";
    return json.str();
}

// The offscreen platform's screens, written to `config`, which it reads once
// when it starts.
std::string OffscreenPlatform(std::filesystem::path& config)
{
    const char* screen = std::getenv("NOCTA_TEST_SCREEN");
    int width = 1024;
    int height = 768;
    int x = 0;
    int y = 0;
    if (screen) {
        const int read = std::sscanf(screen, "%dx%d+%d+%d", &width, &height, &x, &y);
        if (read != 2 && read != 4) {
            width = 1024;
            height = 768;
        }
        if (read != 4) x = y = 0;
    }
    // The plugin adds its screens in the order of their names, and the first
    // one is the primary screen.
    std::string screens = ScreenJson("primary", x, y, width, height);
    if (x != 0 || y != 0) screens += "," + ScreenJson("side", 0, 0, width, height);
    config =
        std::filesystem::temp_directory_path() /
        ("nocta-screen-" + std::to_string(width) + "x" + std::to_string(height) + "+" +
         std::to_string(x) + "+" + std::to_string(y) + "-" + std::to_string(::getpid()) + ".json");
    std::ofstream(config) << R"({"screens":[)" << screens << "]}";
    return "offscreen:configfile=" + config.string();
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    std::filesystem::path config;
    setenv("QT_QPA_PLATFORM", OffscreenPlatform(config).c_str(), 1);
    Application->Initialize();
    Screen->Width();  // starts the toolkit on the offscreen screen
    std::error_code ignored;
    std::filesystem::remove(config, ignored);
    const int result = RUN_ALL_TESTS();
    Application->DestroyForms();
    return result;
}
