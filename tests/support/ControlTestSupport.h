#pragma once

#include "processor/Tarnwell.h"
#include "ui/controls/KorvoButton.h"
#include "ui/controls/KorvoKnob.h"
#include "ui/controls/LFOBoxComponent.h"
#include "ui/images/SharedData.h"
#include "support/UiTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Drives the controls as a user does, without a display: mouse events made up and handed to the
// component's own handlers, with JUCE's record of the held buttons and keys set to match (it is
// what a control reads at the press while no window has been opened in the process).
namespace controltest
{
    inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

    // JUCE asks the display for the held buttons once any window has been opened in the
    // process; this goes back to its own record, which the events below keep.
    struct RecordedModifiers : juce::ComponentPeer
    {
        static void use() { getNativeRealtimeModifiers = nullptr; }
    };

    class Mouse
    {
    public:
        explicit Mouse (juce::Component& target) : component (target) { RecordedModifiers::use(); }
        ~Mouse() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }

        void press (juce::Point<float> at, juce::ModifierKeys mods = left, int clicks = 1)
        {
            held = mods;
            downAt = position = at;
            downTime = nextTime();
            clickCount = clicks;
            dragged = false;
            juce::ModifierKeys::currentModifiers = mods;
            component.mouseDown (make (position));
        }

        void dragBy (float dx, float dy)
        {
            position = downAt + juce::Point<float> (dx, dy);
            dragged = true;
            component.mouseDrag (make (position));
        }

        void release()
        {
            // The system has let go of the buttons by the time the release arrives; the event
            // still names them.
            juce::ModifierKeys::currentModifiers = held.withoutMouseButtons();
            component.mouseUp (make (position));
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        }

        void click (juce::Point<float> at, juce::ModifierKeys mods = left)
        {
            press (at, mods);
            release();
        }

        // Two clicks and the double click, in the order JUCE delivers them.
        void doubleClick (juce::Point<float> at)
        {
            click (at);
            press (at, left, 2);
            release();
            component.mouseDoubleClick (make (position));
        }

        void wheel (float deltaY, float deltaX = 0.0f, bool reversed = false)
        {
            juce::MouseWheelDetails details;
            details.deltaX = deltaX;
            details.deltaY = deltaY;
            details.isReversed = reversed;
            details.isSmooth = false;
            details.isInertial = false;
            downTime = nextTime();
            held = juce::ModifierKeys();
            component.mouseWheelMove (make (position), details);
        }

        void enter() { component.mouseEnter (make (position)); }
        void exit()  { component.mouseExit (make (position)); }

        juce::MouseEvent make (juce::Point<float> at) const
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, held,
                                     1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                     downTime, downAt, downTime, clickCount, dragged);
        }

    private:
        // Every event gets its own time: the slider takes two wheel events at one time for one.
        juce::Time nextTime() { return juce::Time (++timeMs); }

        juce::Component& component;
        juce::ModifierKeys held;
        juce::Point<float> downAt, position;
        juce::Time downTime;
        juce::int64 timeMs = juce::Time::currentTimeMillis();
        int clickCount = 1;
        bool dragged = false;
    };

    // What the host hears from one parameter: gesture starts and ends and the values in between.
    class GestureRecorder : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~GestureRecorder() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float newValue) override { events.push_back ({ 'v', newValue }); }
        void parameterGestureChanged (int, bool starting) override { events.push_back ({ starting ? 'b' : 'e', 0.0f }); }

        // The sequence as letters with runs of values squeezed: "bve" for begin, values, end.
        juce::String shape() const
        {
            juce::String s;
            for (auto& e : events)
                if (! (e.kind == 'v' && s.endsWithChar ('v')))
                    s << juce::String::charToString ((juce::juce_wchar) e.kind);
            return s;
        }

        std::vector<float> values() const
        {
            std::vector<float> v;
            for (auto& e : events)
                if (e.kind == 'v')
                    v.push_back (e.value);
            return v;
        }

        void clear() { events.clear(); }

        struct Event { char kind; float value; };
        std::vector<Event> events;

    private:
        juce::AudioProcessorParameter& parameter;
    };

    // Stands in for the plug-in window around a single control: turns knob drags and switch
    // clicks into change gestures on the control's parameter, counts the LFO box's change
    // messages, and keeps the action messages it hears. (What the window itself does with the
    // LFO box's messages is tested through the window.)
    class WindowStandIn : public juce::Slider::Listener,
                          public juce::Button::Listener,
                          public juce::ActionListener,
                          public juce::ChangeListener
    {
    public:
        explicit WindowStandIn (Tarnwell& p) : processor (p) {}

        void listenTo (korvo::KorvoKnob& knob)
        {
            knob.addListener (this);
            knob.addActionListener (this);
        }

        void listenTo (korvo::KorvoButton& button) { button.addListeners (this, this); }

        void listenTo (LFOBoxComponent& box)
        {
            box.addChangeListener (this);
            box.addActionListener (this);
        }

        void sliderDragStarted (juce::Slider* s) override { if (auto* p = parameterOf (s)) p->beginChangeGesture(); }
        void sliderDragEnded (juce::Slider* s) override   { if (auto* p = parameterOf (s)) p->endChangeGesture(); }
        void sliderValueChanged (juce::Slider* s) override
        {
            if (auto* p = parameterOf (s))
                p->setValueNotifyingHost ((float) s->getValue());
        }

        void buttonClicked (juce::Button* b) override
        {
            ++clicks;
            if (auto* button = dynamic_cast<korvo::KorvoButton*> (b); button != nullptr && button->parameter != nullptr)
            {
                button->parameter->beginChangeGesture();
                button->parameter->setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
                button->parameter->endChangeGesture();
            }
        }

        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }

        void actionListenerCallback (const juce::String& message) override { messages.add (message); }

        // Runs the message loop until the count of messages reaches n.
        bool waitForMessages (int n) { return uitest::pumpUntil ([&] { return messages.size() >= n; }, 20000); }

        Tarnwell& processor;
        juce::StringArray messages;
        int clicks = 0;
        int changes = 0;

    private:
        static juce::AudioProcessorParameter* parameterOf (juce::Slider* s)
        {
            auto* knob = dynamic_cast<korvo::KorvoKnob*> (s);
            return knob != nullptr ? knob->parameter : nullptr;
        }
    };

    // One of the image bank's pictures by its name, through the bank's guarded accessor.
    inline juce::Image bankImage (const SharedData& bank, const char* name)
    {
        for (int i = 0; i < SharedData::numImages; ++i)
            if (juce::String (SharedData::getImageName (i)) == name)
                return bank.getImage (i);
        return {};
    }

    // The texts, ids and submenus of a menu, one line per item ("8 Edit Value", "-" for a
    // separator, "> Parameter Lock" followed by the submenu's lines indented).
    inline juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
    {
        juce::StringArray lines;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                lines.add (indent + "-");
            else if (item.subMenu != nullptr)
            {
                lines.add (indent + "> " + item.text);
                lines.addArray (describe (*item.subMenu, indent + "  "));
            }
            else
                lines.add (indent + juce::String (item.itemID) + " " + item.text
                           + (item.isTicked ? " *" : "") + (item.image != nullptr ? " (icon)" : ""));
        }
        return lines;
    }
}
