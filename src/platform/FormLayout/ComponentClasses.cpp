/*
 * Turns a class name read from a layout into a new component, through a fixed table that pairs
 * each name with an instance of one factory template. A class missing from the table can't be
 * created, and one added to it needs a constructor that takes just the owner.
 */
#include "ComponentClasses.h"

#include <array>
#include <string_view>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

namespace platform {

namespace {

template <class Component>
TComponent* Make(TComponent* owner)
{
    return new Component(owner);
}

struct ComponentClass {
    std::string_view name;
    TComponent* (*create)(TComponent* owner);
};

// One line per class: the whole set that layouts can use.
constexpr std::array kClasses = {
    ComponentClass{"TLabel", Make<TLabel>},
    ComponentClass{"TImage", Make<TImage>},
    ComponentClass{"TTimer", Make<TTimer>},
    ComponentClass{"TGroupBox", Make<TGroupBox>},
    ComponentClass{"TButton", Make<TButton>},
    ComponentClass{"TCheckBox", Make<TCheckBox>},
    ComponentClass{"TRadioButton", Make<TRadioButton>},
    ComponentClass{"TRadioGroup", Make<TRadioGroup>},
    ComponentClass{"TShape", Make<TShape>},
    ComponentClass{"TPanel", Make<TPanel>},
    ComponentClass{"TColorDialog", Make<TColorDialog>},
    ComponentClass{"TFontDialog", Make<TFontDialog>},
};

}  // namespace

TComponent* CreateComponent(const String& className, TComponent* owner)
{
    // The comparison is exact, case included: "tlabel" finds no entry.
    for (const ComponentClass& entry : kClasses)
        if (entry.name == className) return entry.create(owner);
    return nullptr;
}

}  // namespace platform
