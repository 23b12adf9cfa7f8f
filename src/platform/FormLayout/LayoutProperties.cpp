// What each class makes of the properties and events of a stored layout.
// Unknown names return false; the layout reader then names them in its error.
#include <array>
#include <string_view>
#include <utility>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "StdCtrls.h"

using platform::FormValue;
using platform::FormValueKind;

namespace {

// Names are matched with their case. The count in the type must follow the entries: too small does
// not compile, too large leaves entries with an empty name at the end.
constexpr std::array<std::pair<std::string_view, TColor>, 19> kColorNames = {{
    {"clBlack", clBlack},   {"clMaroon", clMaroon},   {"clGreen", clGreen},
    {"clOlive", clOlive},   {"clNavy", clNavy},       {"clPurple", clPurple},
    {"clTeal", clTeal},     {"clGray", clGray},       {"clSilver", clSilver},
    {"clRed", clRed},       {"clLime", clLime},       {"clYellow", clYellow},
    {"clBlue", clBlue},     {"clFuchsia", clFuchsia}, {"clAqua", clAqua},
    {"clWhite", clWhite},   {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText},
    {"clWindow", clWindow},
}};

// An integer keeps its low 32 bits as they are, without AsInt's range check, so colours with the
// top bit set can be written either way: $FF00000F and -16777201 both give 0xFF00000F. Otherwise
// the value has to be one of the names in kColorNames.
TColor ColorValue(const FormValue& value)
{
    if (value.Kind() == FormValueKind::Integer) return TColor(uint32_t(value.AsInt64()));
    const String& name = value.AsIdent();
    for (const auto& [colorName, color] : kColorNames)
        if (colorName == name) return color;
    value.Fail("unknown colour '" + name + "'");
}

// Collects the set into a bit mask: [fsBold, fsItalic] gives fsBold | fsItalic, an empty set gives
// 0, and a repeated name changes nothing. The first unknown name fails the whole value.
TFontStyles FontStyleValue(const FormValue& value)
{
    TFontStyles styles = 0;
    for (const String& name : value.AsSet()) {
        if (name == "fsBold")
            styles |= fsBold;
        else if (name == "fsItalic")
            styles |= fsItalic;
        else if (name == "fsUnderline")
            styles |= fsUnderline;
        else if (name == "fsStrikeOut")
            styles |= fsStrikeOut;
        else
            value.Fail("unknown font style '" + name + "'");
    }
    return styles;
}

// A number is cut to its low byte, so 128 stays 128 and 384 becomes 128 too; AsInt has by then
// refused what does not fit in 32 bits. The names cover three charsets, and another one must be
// given as a number.
TFontCharset CharsetValue(const FormValue& value)
{
    if (value.Kind() == FormValueKind::Integer) return TFontCharset(value.AsInt() & 0xFF);
    const String& name = value.AsIdent();
    if (name == "SHIFTJIS_CHARSET") return SHIFTJIS_CHARSET;
    if (name == "DEFAULT_CHARSET") return DEFAULT_CHARSET;
    if (name == "ANSI_CHARSET") return 0;
    value.Fail("unknown charset '" + name + "'");
}

// "Font.Height" -> "Height" when `name` starts with `prefix` and a dot.
bool Strip(std::string_view name, std::string_view prefix, String& rest)
{
    // The length test comes first: it guarantees that the character after the prefix exists and
    // that something follows the dot. With the prefix "Font", "Font." has 5 characters and is
    // refused, while "Font.Height" has 11 and leaves "Height". On false, rest is left as it was.
    if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix ||
        name[prefix.size()] != '.')
        return false;
    rest = String(name.substr(prefix.size() + 1));
    return true;
}

}  // namespace

// Gets the name without its prefix, "Height" rather than "Font.Height", from the owners that hold
// a font. False means the name is unknown here; a value that does not suit a known name throws
// instead.
bool TFont::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "Name")
        SetName(value.AsString());
    else if (name == "Height")
        SetHeight(value.AsInt());
    else if (name == "Size")
        SetSize(value.AsInt());
    else if (name == "Color")
        SetColor(ColorValue(value));
    else if (name == "Style")
        SetStyle(FontStyleValue(value));
    else if (name == "Charset")
        SetCharset(CharsetValue(value));
    else
        return false;
    return true;
}

// Called by TShape with the "Pen." already taken off. It has no base class to pass an unknown name
// to, so it answers false itself.
bool TPen::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "Color")
        SetColor(ColorValue(value));
    else if (name == "Width")
        SetWidth(value.AsInt());
    else
        return false;
    return true;
}

// The common end of the chain for visible controls: a derived class tries its own names and passes
// the rest down, and what is unknown here goes on to TComponent. A property added here is thus
// open to the derived classes in this chain as well, unless one of them handles the same name
// first.
bool TControl::SetLayoutProperty(const String& name, const FormValue& value)
{
    // Set by Strip when the name starts with "Font.". The font's own answer is then returned, so
    // an unknown name behind the prefix comes back as false and does not go on to TComponent.
    String rest;
    if (name == "Left")
        SetLeft(value.AsInt());
    else if (name == "Top")
        SetTop(value.AsInt());
    else if (name == "Width")
        SetWidth(value.AsInt());
    else if (name == "Height")
        SetHeight(value.AsInt());
    else if (name == "Caption")
        SetCaption(value.AsString());
    else if (name == "Color")
        SetColor(ColorValue(value));
    else if (name == "ParentColor")
        SetParentColor(value.AsBool());
    else if (name == "ParentFont")
        SetParentFont(value.AsBool());
    else if (name == "Visible")
        SetVisible(value.AsBool());
    else if (name == "Enabled")
        SetEnabled(value.AsBool());
    else if (name == "Hint")
        SetHint(value.AsString());
    else if (name == "ShowHint")
        SetShowHint(value.AsBool());
    else if (Strip(name, "Font", rest))
        return Font()->SetLayoutProperty(rest, value);
    else
        return TComponent::SetLayoutProperty(name, value);
    return true;
}

// The handler arrives as a std::any, which can be unpacked only as the type it holds; each branch
// therefore pairs the event's name with the member of that event. Names not listed go on to
// TComponent.
bool TControl::SetLayoutEvent(const String& name, const std::any& handler)
{
    if (name == "OnClick")
        platform::AssignEvent(OnClick, handler, name);
    else if (name == "OnMouseDown")
        platform::AssignEvent(OnMouseDown, handler, name);
    else if (name == "OnMouseUp")
        platform::AssignEvent(OnMouseUp, handler, name);
    else if (name == "OnMouseMove")
        platform::AssignEvent(OnMouseMove, handler, name);
    else
        return TComponent::SetLayoutEvent(name, handler);
    return true;
}

// Adds the tab properties and leaves the rest to TControl. TForm, TPanel and TButtonControl pass
// their unknown names through here.
bool TWinControl::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "TabOrder")
        SetTabOrder(value.AsInt());
    else if (name == "TabStop")
        SetTabStop(value.AsBool());
    else
        return TControl::SetLayoutProperty(name, value);
    return true;
}

bool TLabel::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "AutoSize")
        SetAutoSize(value.AsBool());
    else if (name == "Transparent")
        SetTransparent(value.AsBool());
    else
        return TGraphicControl::SetLayoutProperty(name, value);
    return true;
}

// "Picture.Data" is compared whole, since the lexer delivers a dotted name as one token; no other
// name below "Picture" is handled here. Its value is a block of binary data, handed to picture_ as
// bytes.
bool TImage::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "AutoSize")
        SetAutoSize(value.AsBool());
    else if (name == "Transparent")
        SetTransparent(value.AsBool());
    else if (name == "Stretch")
        SetStretch(value.AsBool());
    else if (name == "Picture.Data")
        picture_.LoadFromLayoutData(value.AsBytes());
    else
        return TGraphicControl::SetLayoutProperty(name, value);
    return true;
}

// Rests directly on TComponent, so it handles "Enabled" itself instead of getting it from
// TControl.
bool TTimer::SetLayoutProperty(const String& name, const FormValue& value)
{
    // Raised to 0 before the cast, because a negative number would wrap to a huge interval: -5
    // would become 4294967291.
    if (name == "Interval")
        SetInterval(uint32_t(std::max(0, value.AsInt())));
    else if (name == "Enabled")
        SetEnabled(value.AsBool());
    else
        return TComponent::SetLayoutProperty(name, value);
    return true;
}

bool TTimer::SetLayoutEvent(const String& name, const std::any& handler)
{
    if (name != "OnTimer") return TComponent::SetLayoutEvent(name, handler);
    // Filled as a local first and then handed to SetOnTimer, so the timer receives its handler
    // through the setter; if AssignEvent throws, the old handler stays.
    TNotifyEvent event;
    platform::AssignEvent(event, handler, name);
    SetOnTimer(std::move(event));
    return true;
}

// Some names are accepted with little or no effect, since false would make them errors:
// "TextHeight" is skipped without a look at its value, and "OldCreateOrder" passes when it is
// False. The remaining names reach a setter or a member, or go on to TWinControl.
bool TForm::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "BorderStyle") {
        static constexpr std::array<std::pair<std::string_view, TFormBorderStyle>, 6> styles = {{
            {"bsNone", bsNone},
            {"bsSingle", bsSingle},
            {"bsSizeable", bsSizeable},
            {"bsDialog", bsDialog},
            {"bsToolWindow", bsToolWindow},
            {"bsSizeToolWin", bsSizeToolWin},
        }};
        // A match returns from inside the loop, so the Fail below is reached only when no name
        // fits. AsIdent is asked on the first round, so a value of another kind is reported before
        // any comparison.
        for (const auto& [styleName, style] : styles)
            if (styleName == value.AsIdent()) {
                SetBorderStyle(style);
                return true;
            }
        value.Fail("unknown border style '" + value.AsIdent() + "'");
    }
    if (name == "WindowState") {
        const String& state = value.AsIdent();
        if (state == "wsNormal")
            SetWindowState(wsNormal);
        else if (state == "wsMaximized")
            SetWindowState(wsMaximized);
        else if (state == "wsMinimized")
            SetWindowState(wsMinimized);
        else
            value.Fail("unknown window state '" + state + "'");
    } else if (name == "KeyPreview")
        SetKeyPreview(value.AsBool());
    else if (name == "OldCreateOrder") {
        // OnCreate always runs once the whole constructor has finished.
        if (value.AsBool()) value.Fail("OldCreateOrder = True is not supported");
    } else if (name == "AutoScroll")
        SetAutoScroll(value.AsBool());
    else if (name == "ClientWidth")
        SetClientWidth(value.AsInt());
    else if (name == "ClientHeight")
        SetClientHeight(value.AsInt());
    else if (name == "PixelsPerInch")
        pixelsPerInch_ = value.AsInt();
    else if (name == "TextHeight")
        ;  // the designer's record of the font's line height; measured afresh here
    else if (name == "Icon.Data")
        icon_.LoadFromData(value.AsBytes());
    else if (name == "Position") {
        // Two placements are supported; another name is an error rather than a silent default.
        const String& position = value.AsIdent();
        if (position == "poScreenCenter")
            SetPosition(poScreenCenter);
        else if (position == "poDesigned")
            SetPosition(poDesigned);
        else
            value.Fail("unknown position '" + position + "'");
    } else
        return TWinControl::SetLayoutProperty(name, value);
    return true;
}

// Works like TControl::SetLayoutEvent for the events a form adds. OnClick and the mouse events are
// reached through the base call.
bool TForm::SetLayoutEvent(const String& name, const std::any& handler)
{
    if (name == "OnCreate")
        platform::AssignEvent(OnCreate, handler, name);
    else if (name == "OnShow")
        platform::AssignEvent(OnShow, handler, name);
    else if (name == "OnDestroy")
        platform::AssignEvent(OnDestroy, handler, name);
    else if (name == "OnClose")
        platform::AssignEvent(OnClose, handler, name);
    else if (name == "OnCloseQuery")
        platform::AssignEvent(OnCloseQuery, handler, name);
    else if (name == "OnKeyDown")
        platform::AssignEvent(OnKeyDown, handler, name);
    else if (name == "OnKeyUp")
        platform::AssignEvent(OnKeyUp, handler, name);
    else
        return TWinControl::SetLayoutEvent(name, handler);
    return true;
}

bool TButton::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "Default")
        SetDefault(value.AsBool());
    else if (name == "Cancel")
        SetCancel(value.AsBool());
    else if (name == "ModalResult") {
        // An integer is passed on as it stands, within 32 bits, so results without a name in the
        // table below can still be given.
        if (value.Kind() == FormValueKind::Integer) {
            SetModalResult(value.AsInt());
            return true;
        }
        // mrOk passes 1 to SetModalResult, the same as writing the integer 1.
        static constexpr std::array<std::pair<std::string_view, int32_t>, 3> results = {{
            {"mrNone", 0},
            {"mrOk", 1},
            {"mrCancel", 2},
        }};
        for (const auto& [resultName, result] : results)
            if (resultName == value.AsIdent()) {
                SetModalResult(result);
                return true;
            }
        value.Fail("unknown modal result '" + value.AsIdent() + "'");
    } else
        return TButtonControl::SetLayoutProperty(name, value);
    return true;
}

// TButton sends its unknown names here, so "Checked" is accepted for it as well.
bool TButtonControl::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "Checked")
        SetCheckedState(value.AsBool());
    else
        return TWinControl::SetLayoutProperty(name, value);
    return true;
}

// The pen is tried first, and its answer is final: "Pen.Width" reaches pen_ as "Width", and an
// unknown pen name returns false without asking the base class.
bool TShape::SetLayoutProperty(const String& name, const FormValue& value)
{
    String rest;
    if (Strip(name, "Pen", rest)) return pen_.SetLayoutProperty(rest, value);
    // Compared whole, because the colour is the one brush property handled; there is no brush
    // object to pass a shortened name to.
    if (name == "Brush.Color")
        SetBrushColor(ColorValue(value));
    else if (name == "Shape") {
        // Rectangles are the one shape this platform draws.
        if (value.AsIdent() != "stRectangle")
            value.Fail("unsupported shape '" + value.AsIdent() + "'");
    } else
        return TGraphicControl::SetLayoutProperty(name, value);
    return true;
}

namespace {

// Shared by both bevel properties of TPanel; names are matched with their case, and an unknown one
// fails with the property's own path in the message.
TPanelBevel BevelValue(const FormValue& value)
{
    const String& name = value.AsIdent();
    if (name == "bvNone") return bvNone;
    if (name == "bvLowered") return bvLowered;
    if (name == "bvRaised") return bvRaised;
    value.Fail("unknown bevel '" + name + "'");
}

}  // namespace

bool TPanel::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "BevelOuter")
        SetBevelOuter(BevelValue(value));
    else if (name == "BevelInner")
        SetBevelInner(BevelValue(value));
    else
        return TWinControl::SetLayoutProperty(name, value);
    return true;
}

bool TRadioGroup::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "Items.Strings") {
        // Gathered completely before SetItems, so an element that is not a string throws while the
        // group still has its old items. The parser gives each element its own path, so the
        // message can name "Items.Strings[2]".
        std::vector<String> items;
        for (const FormValue& item : value.AsList())
            items.push_back(item.AsString());
        SetItems(std::move(items));
    } else if (name == "ItemIndex")
        SetItemIndex(value.AsInt());
    else
        return TGroupBox::SetLayoutProperty(name, value);
    return true;
}

// "Options" is checked but not stored: [] passes, and a set with an element fails.
bool TColorDialog::SetLayoutProperty(const String& name, const FormValue& value)
{
    if (name == "Color")
        SetColor(ColorValue(value));
    else if (name == "Options") {
        // Qt's dialog has none of the designer's options; none may be asked for.
        if (!value.AsSet().empty()) value.Fail("colour dialog options are not supported");
    } else
        return TComponent::SetLayoutProperty(name, value);
    return true;
}

// "Font." names go to font_, the dialog's own font, as TControl does with its font; the size
// limits are plain integers, passed on without a check against each other.
bool TFontDialog::SetLayoutProperty(const String& name, const FormValue& value)
{
    String rest;
    if (Strip(name, "Font", rest)) return font_.SetLayoutProperty(rest, value);
    if (name == "MinFontSize")
        SetMinFontSize(value.AsInt());
    else if (name == "MaxFontSize")
        SetMaxFontSize(value.AsInt());
    else
        return TComponent::SetLayoutProperty(name, value);
    return true;
}
