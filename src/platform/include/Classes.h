// The component model: owned components with names, the event types, and the
// small geometric types.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "SysUtils.h"

namespace platform {
class FormValue;
}

using WORD = uint16_t;

class TObject {
public:
    virtual ~TObject() = default;
};

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TRect{left, top, right, bottom};
}

// Modifier keys and mouse buttons held during an input event.
enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
};
using TShiftState = unsigned;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A component belongs to its owner, which destroys it; components are
// destroyed in the reverse order of their creation.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const String& Name() const { return name_; }
    void SetName(const String& name) { name_ = name; }
    const std::vector<TComponent*>& Components() const { return components_; }

    // Sets a property read from a stored layout. Returns false for a name the
    // class does not know; the layout reader reports that.
    virtual bool SetLayoutProperty(const String& name, const platform::FormValue& value);
    // Binds an event read from a stored layout (`OnClick = FormClick`): the
    // handler is a std::function of the event's type inside the std::any.
    // Returns false for an unknown event; throws when the handler's type does
    // not match the event's.
    virtual bool SetLayoutEvent(const String& name, const std::any& handler);
    // Called once the whole layout has been read.
    virtual void Loaded() {}
    // Called just before the owner destroys the component, while it is whole.
    virtual void BeforeDestruction() {}

    // Removes `component` from this owner without destroying it.
    void RemoveComponent(TComponent* component);
    // Destroys the owned components, newest first.
    void DestroyComponents();

private:
    TComponent* owner_;
    String name_;
    std::vector<TComponent*> components_;
};

namespace platform {

// Runs an event handler the way the platform runs every handler: an exception
// that leaves it is shown in the standard error box and the program goes on.
void SafeCall(const std::function<void()>& handler);

// Fires an event if a handler is bound, through SafeCall.
template <class Event, class... Args>
void Fire(const Event& event, Args&&... args)
{
    if (event) SafeCall([&] { event(std::forward<Args>(args)...); });
}

// Assigns a layout's handler to an event member, checking its type.
template <class Event>
void AssignEvent(Event& event, const std::any& handler, const String& eventName)
{
    if (const Event* typed = std::any_cast<Event>(&handler)) {
        event = *typed;
        return;
    }
    throw Exception("イベント " + eventName + " のハンドラの引数が一致しません");
}

}  // namespace platform
