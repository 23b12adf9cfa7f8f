// Builds a form from the text of a stored layout. A form's constructor comes
// here through TForm::ReadLayout, which finds the text among the program's
// resources; anything else that holds a layout's text (a test, a fuzz target)
// may call it directly.
#pragma once

#include <string_view>

#include "FormClass.h"
#include "SysUtils.h"

class TForm;

namespace platform {

// Reads `text` (named `sourceName` in messages) and builds `form` from it:
// every object becomes a component of the class it names, owned by the form,
// bound through `bindings`. Raises Exception "source:line: ..." on the first
// thing the layout gets wrong.
void BuildFormLayout(TForm& form, std::string_view text, const String& sourceName,
                     const FormBindings& bindings);

}  // namespace platform
