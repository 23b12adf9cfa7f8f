// The compile-checked table that ties a form class to its stored layout: the
// fields its controls are stored in and the handlers its events call, each
// under the name the layout uses.
//
//   const platform::FormClass<TForm1> TForm1::Class = platform::FormClass<TForm1>("TFORM1")
//       .Field("Label1", &TForm1::Label1)
//       .Handler("FormCreate", &TForm1::FormCreate);
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Classes.h"

namespace platform {

// What the layout reader needs of one form object.
struct FormBindings {
    // Stores a created component in the field of that name; false when the
    // form has no such field. Throws when the field has another class.
    std::function<bool(const String& name, TComponent* component)> bindField;
    // The handler of that name as an event value (a std::function inside the
    // std::any), or nothing when the form has no such handler.
    std::function<std::optional<std::any>(const String& name)> findHandler;
};

template <class Form>
class FormClass {
public:
    explicit FormClass(String resourceName) : resourceName_(std::move(resourceName)) {}

    template <class Component>
    FormClass&& Field(String name, Component* Form::*member) &&
    {
        fields_.push_back({std::move(name), [member](Form& form, TComponent* component) {
                               auto* typed = dynamic_cast<Component*>(component);
                               if (!typed) return false;
                               form.*member = typed;
                               return true;
                           }});
        return std::move(*this);
    }

    template <class... Args>
    FormClass&& Handler(String name, void (Form::*method)(Args...)) &&
    {
        handlers_.push_back({std::move(name), [method](Form& form) {
                                 return std::any(
                                     std::function<void(Args...)>([&form, method](Args... args) {
                                         (form.*method)(std::forward<Args>(args)...);
                                     }));
                             }});
        return std::move(*this);
    }

    const String& ResourceName() const { return resourceName_; }

    FormBindings Bind(Form& form) const
    {
        FormBindings bindings;
        bindings.bindField = [this, &form](const String& name, TComponent* component) {
            for (const auto& field : fields_)
                if (field.name == name) {
                    if (!field.assign(form, component))
                        throw Exception(name + " の型がフォームの宣言と一致しません");
                    return true;
                }
            return false;
        };
        bindings.findHandler = [this, &form](const String& name) -> std::optional<std::any> {
            for (const auto& handler : handlers_)
                if (handler.name == name) return handler.make(form);
            return std::nullopt;
        };
        return bindings;
    }

private:
    struct FieldEntry {
        String name;
        std::function<bool(Form&, TComponent*)> assign;
    };
    struct HandlerEntry {
        String name;
        std::function<std::any(Form&)> make;
    };

    String resourceName_;
    std::vector<FieldEntry> fields_;
    std::vector<HandlerEntry> handlers_;
};

}  // namespace platform
