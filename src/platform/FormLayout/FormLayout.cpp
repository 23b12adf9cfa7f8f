// Builds a form from its stored layout: every object becomes a component of
// the class it names, owned by the form, placed in the control it is nested
// in, stored in the form's field of its name; every property goes to the
// component that holds it and every event to the form's handler of that name.
#include <string_view>

#include "FormLayout.h"

#include "ComponentClasses.h"
#include "FormReader.h"
#include "Forms.h"
#include "backend/Resources.h"

namespace {

// Keeps references to the form, the source name and the bindings, so all three must outlive it;
// BuildFormLayout uses it as a temporary within one statement.
class LayoutBuilder {
public:
    LayoutBuilder(TForm& form, const String& source, const platform::FormBindings& bindings)
        : form_(form), source_(source), bindings_(bindings)
    {
    }

    void Build(const platform::FormObject& root)
    {
        form_.SetName(root.name);
        Apply(form_, root);
        AddChildren(root, &form_);
        // Loaded waits until the whole tree exists with its properties and events set. created_ is
        // filled on the way down, so a parent is told before its children, and the form comes
        // last.
        for (TComponent* component : created_)
            component->Loaded();
        form_.Loaded();
    }

private:
    void AddChildren(const platform::FormObject& object, TWinControl* parent)
    {
        for (const platform::FormObject& child : object.children) {
            TComponent* component = platform::CreateComponent(child.className, &form_);
            if (!component) Fail(child.line, "unknown class '" + child.className + "'");
            created_.push_back(component);
            component->SetName(child.name);
            bool bound = false;
            try {
                bound = bindings_.bindField(child.name, component);
            } catch (const Exception& error) {
                Fail(child.line, error.Message());
            }
            if (!bound) Fail(child.line, "the form has no field '" + child.name + "'");
            auto* control = dynamic_cast<TControl*>(component);
            // A component that is no control, such as a timer, is owned by the form but placed
            // nowhere.
            if (control && parent) control->SetParent(parent);
            Apply(*component, child);
            // Under a component that can't hold controls, the parent passed on is null: nested
            // objects are still created, bound and given their properties, but get no parent.
            AddChildren(child, control ? dynamic_cast<TWinControl*>(control) : nullptr);
        }
    }

    void Apply(TComponent& component, const platform::FormObject& object)
    {
        for (const platform::FormProperty& property : object.properties) {
            try {
                // The prefix alone decides: a name starting with "On" goes to the event path and
                // never reaches SetLayoutProperty.
                if (property.name.starts_with("On"))
                    BindEvent(component, property);
                else if (!component.SetLayoutProperty(property.name, property.value))
                    Fail(property.line,
                         object.className + " has no property '" + property.name + "'");
            } catch (const LayoutError&) {
                // Fail has already put source and line into this one. The handler must stand
                // before the one for Exception, its base, which would otherwise catch it.
                throw;
            } catch (const Exception& error) {
                // The reader's own errors already say where they are.
                if (error.Message().starts_with(source_ + ":")) throw;
                Fail(property.line, property.name + ": " + error.Message());
            }
        }
    }

    void BindEvent(TComponent& component, const platform::FormProperty& property)
    {
        const String& handlerName = property.value.AsIdent();
        const std::optional<std::any> handler = bindings_.findHandler(handlerName);
        if (!handler) Fail(property.line, "the form has no handler '" + handlerName + "'");
        if (!component.SetLayoutEvent(property.name, *handler))
            Fail(property.line, "no event '" + property.name + "'");
    }

    // A type of its own, so that Apply can tell errors that already carry a position from those a
    // component raises.
    struct LayoutError : Exception {
        using Exception::Exception;
    };

    [[noreturn]] void Fail(int line, const String& message) const
    {
        throw LayoutError(platform::FormErrorText(source_, line, message));
    }

    TForm& form_;
    const String& source_;
    const platform::FormBindings& bindings_;
    // Not owning: the form was passed as owner to each component.
    std::vector<TComponent*> created_;
};

}  // namespace

void platform::BuildFormLayout(TForm& form, std::string_view text, const String& sourceName,
                               const FormBindings& bindings)
{
    // The whole text is parsed before the form is touched, so a syntax error leaves the form as it
    // was.
    const FormObject root = ReadForm(text, sourceName);
    LayoutBuilder(form, sourceName, bindings).Build(root);
}

void TForm::ReadLayoutResource(const String& resourceName, const platform::FormBindings& bindings)
{
    const auto data = platform::ResourceBytes("FORM", resourceName);
    if (!data) throw Exception("フォーム " + resourceName + " のレイアウトがありません");
    // A view into the bytes behind `data`, which must stay alive until the layout is built.
    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    platform::BuildFormLayout(*this, text, resourceName, bindings);
}
