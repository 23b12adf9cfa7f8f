#include "Entry.h"

#include <cstdio>

#include "Forms.h"
#include "PlainScreen.h"
#include "ScreenSaverHost.h"
#include "Unit1.h"
#include "Unit2.h"

int32_t RunMode = rmNone;
HANDLE InstanceMutex = nullptr;

std::optional<int32_t> ModeOfArguments(int argc, const char* const argv[], int32_t mode)
{
    if (argc < 2) return rmSaver;
    const char* argument = argv[1];
    if (argument[0] != '-' && argument[0] != '/') return rmSaver;
    switch (argument[1]) {
    case 's':
    case 'S':
        return rmSaver;
    case 'c':
    case 'C':
        return rmConfig;
    case 'a':
    case 'A':
    case 'p':
    case 'P':
        return mode;
    default:
        return std::nullopt;
    }
}

int ReportNoHostWindow(HWND window)
{
    std::fprintf(stderr, "nocta: 描画するウィンドウ 0x%lx がありません\n",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    return kNoHostWindow;
}

int EntryRoutine(int argc, const char* const argv[])
{
    // A screen-saver host's arguments come before the switches: they ask for
    // the saver, in the window the host names.
    const platform::HostRequest host = platform::HostRequestOf(argc, argv);
    const std::optional<int32_t> mode =
        host.saverArguments ? rmSaver : ModeOfArguments(argc, argv, RunMode);
    const bool hosted = mode == rmSaver && host.window;

    InstanceMutex = CreateMutexA(nullptr, TRUE, "Nocta");
    if (GetLastError() != 0) return hosted ? RunPlainScreen(host.window) : 1;

    if (!mode) return -1;
    RunMode = *mode;

    Application->Initialize();
    try {
        if (RunMode == rmConfig) Application->CreateForm(Form2);
        if (RunMode == rmSaver) {
            // A window named by the host's arguments that is not there ends
            // the program; one named by the environment alone may be a stale
            // variable, left behind by a host that has gone, and the saver
            // then covers the screen on its own.
            if (hosted && !Application->SetHostWindow(host.window) && host.saverArguments) {
                ReleaseMutex(InstanceMutex);
                return ReportNoHostWindow(host.window);
            }
            Application->SetTitle("ミルカノン");
            Application->CreateForm(Form1);
        }
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }

    ReleaseMutex(InstanceMutex);
    return 0;
}
