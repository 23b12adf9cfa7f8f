/*
 * Turns a class name from a layout into a new component, by a linear search of a fixed table of
 * names and creation functions.
 */
#include "ComponentClasses.h"

#include <array>
#include <string_view>

#include "ExtCtrls.h"
#include "StdCtrls.h"

namespace platform {

namespace {

// A constructor's address cannot be taken, so the table stores this wrapper instead.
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
};

}  // namespace

// The match is exact, and an unknown name gives null.
TComponent* CreateComponent(const String& className, TComponent* owner)
{
    for (const ComponentClass& entry : kClasses)
        if (entry.name == className)
            return entry.create(owner);
    return nullptr;
}

}  // namespace platform
