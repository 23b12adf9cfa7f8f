// The main of every component test: Qt's offscreen platform, with a primary
// screen of NOCTA_TEST_SCREEN ("1024x768", the default) at 96 pixels per inch.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Forms.h"

namespace {

std::string OffscreenPlatform()
{
    const char* screen = std::getenv("NOCTA_TEST_SCREEN");
    int width = 1024;
    int height = 768;
    if (screen && std::sscanf(screen, "%dx%d", &width, &height) != 2) {
        width = 1024;
        height = 768;
    }
    const auto config = std::filesystem::temp_directory_path() /
                        ("nocta-screen-" + std::to_string(width) + "x" + std::to_string(height) +
                         "-" + std::to_string(::getpid()) + ".json");
    std::ofstream(config) << R"({"screens":[{"name":"primary","x":0,"y":0,"width":)" << width
                          << R"(,"height":)" << height
                          << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    return "offscreen:configfile=" + config.string();
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", OffscreenPlatform().c_str(), 1);
    Application->Initialize();
    Screen->Width();  // starts the toolkit on the offscreen screen
    const int result = RUN_ALL_TESTS();
    Application->DestroyForms();
    return result;
}
