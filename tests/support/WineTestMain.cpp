// The main of every component test of the Windows build, run under Wine on an
// X screen of NOCTA_TEST_SCREEN's size that scripts/lib/wine-screen-run makes
// for it: the system's own screen, the primary monitor.
#include <gtest/gtest.h>

#include "Forms.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    const int result = RUN_ALL_TESTS();
    Application->DestroyForms();
    return result;
}
