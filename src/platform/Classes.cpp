#include "Classes.h"

#include <algorithm>
#include <typeinfo>

#include "Forms.h"

TComponent::TComponent(TComponent* Owner) : owner_(Owner)
{
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    // Destroy the owned components newest first, each told beforehand so that
    // a form can still run its destroy handler while it is whole.
    while (!components_.empty()) {
        TComponent* component = components_.back();
        components_.pop_back();
        component->owner_ = nullptr;
        component->BeforeDestruction();
        delete component;
    }
}

void TComponent::RemoveComponent(TComponent* component)
{
    std::erase(components_, component);
}

bool TComponent::SetLayoutProperty(const String&, const platform::FormValue&)
{
    return false;
}

bool TComponent::SetLayoutEvent(const String&, const std::any&)
{
    return false;
}

namespace platform {

void SafeCall(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(Exception("予期しないエラーが発生しました"));
    }
}

}  // namespace platform
