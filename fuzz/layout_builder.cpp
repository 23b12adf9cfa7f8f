// The layout reader with the builder behind it: any bytes as a form's stored
// layout, built into a real form on Qt's offscreen platform, with its controls,
// fonts, pictures (JPEG, bitmap, icon), timers and dialogs. A layout that is
// wrong raises the platform's Exception; anything else escaping, a crash or a
// sanitizer report is a fault.
//
// The form takes every field name and every handler name the layout uses, so
// that the builder goes on to the properties instead of stopping at the first
// name the form does not declare. A handler's type follows its name: one that
// names a key, mouse or close event has that event's type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FormLayout.h"
#include "Forms.h"

namespace {

std::any HandlerFor(const String& name)
{
    const auto has = [&name](std::string_view part) { return name.find(part) != String::npos; };
    if (has("Key")) return TKeyEvent([](TObject*, WORD&, TShiftState) {});
    if (has("MouseMove")) return TMouseMoveEvent([](TObject*, TShiftState, int, int) {});
    if (has("Mouse")) return TMouseEvent([](TObject*, TMouseButton, TShiftState, int, int) {});
    if (has("CloseQuery")) return TCloseQueryEvent([](TObject*, bool&) {});
    if (has("Close")) return TCloseEvent([](TObject*, TCloseAction&) {});
    return TNotifyEvent([](TObject*) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    Screen->Width();  // starts the toolkit before the first input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::FormBindings bindings;
    bindings.bindField = [](const String&, TComponent*) { return true; };
    bindings.findHandler = [](const String& name) -> std::optional<std::any> {
        return HandlerFor(name);
    };
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TForm form(nullptr);
    try {
        platform::BuildFormLayout(form, text, "FUZZ", bindings);
    } catch (const Exception&) {
        // A layout the builder refuses, with the reason in the message.
    }
    return 0;
}
