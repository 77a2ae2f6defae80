#pragma once

#include "ui/controls/PadlockIndicator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo
{
    class KorvoParameterChoice;

    // The framework's rotary control: a slider bound to one parameter and drawn as one frame of a
    // vertical filmstrip, with a value bubble that fades in while it is used, a bubble to type a
    // value into, a padlock while it is locked, and a right-click menu with "Edit Value" and the
    // "Parameter Lock" submenu. Dragging is the slider's own rotary behaviour; the owner listens
    // as a slider listener and turns drags into change gestures on the parameter.
    //
    // Message thread only. The parameter's value is read atomically.
    class KorvoKnob : public juce::Slider,
                      public juce::ActionBroadcaster,
                      public juce::Label::Listener,
                      public juce::MultiTimer
    {
    public:
        class FadingBubble;
        class KorvoBubbleKnob;
        class KorvoBubbleEditValueKnob;
        class PopupDisplayComponent;

        KorvoKnob();
        ~KorvoKnob() override;

        // Binds the parameter (or none), sets the filmstrip and places the knob at (x, y).
        void configure (juce::AudioProcessorParameter* parameterToUse, const juce::Image& image, int frames, int x, int y);
        void setFilmstrip (const juce::Image& image, int frames);
        void setKnobBounds (int x, int y, float extraWidth, float newLabelX, float extraHeight);
        // The slider's range; the frame is taken from the position within it.
        void setRange (double minimum, double maximum, double interval);

        // Takes the parameter's value unless the mouse is held on the knob. Every refresh tick.
        void syncFromParameter();
        void updateValueLabel();

        // Sets the parameter lock (and the random lock with it) and shows or hides the padlock.
        void setLocked (bool shouldBeLocked);

        // The right-click menu, rebuilt from empty, and what its items do.
        void buildContextMenu();
        void handleMenuResult (int id);

        // Opens the value-entry bubble with the parameter's text, selected, with keyboard focus.
        void openValueEntry();

        // The filmstrip frame that paint draws.
        int getFrameIndex() const;

        // What a typed text sets the parameter to; false for a text that holds no value (neither a
        // number nor one of the parameter's own words), which leaves the parameter alone.
        static bool readTypedValue (const juce::AudioProcessorParameter& parameter, const juce::String& text,
                                    float& normalisedValue);

        juce::String getTextFromValue (double value) override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void visibilityChanged() override;
        void lookAndFeelChanged() override;
        void paint (juce::Graphics&) override;

        void labelTextChanged (juce::Label*) override;
        void editorShown (juce::Label*, juce::TextEditor&) override;
        void editorHidden (juce::Label*, juce::TextEditor&) override;

        void timerCallback (int timerID) override;

        //==============================================================================
        juce::AudioProcessorParameter* parameter = nullptr;
        juce::String parameterName;
        int popupMode = 1;          // 0 label, 1 arrow popup, 2 fading bubble, 3 nothing and no menu, 4 nothing
        float popupAlpha = 0.95f;
        int imageScale = 1;
        juce::Image filmstrip;
        int frameCount = 0, frameWidth = 0, frameHeight = 0;
        double rangeLength = 1.0;
        bool frameFromChoiceIndex = false;
        KorvoParameterChoice* choiceParameter = nullptr;
        bool mouseHeld = false;
        bool editValueEnabled = false;
        bool lockable = false, locked = false;
        bool randomLockable = false, randomLocked = false;
        PadlockIndicator lockIndicator;
        juce::Image lockIcon;
        bool leftHandedMouse = false;
        float bubbleOffsetX = 0.0f, bubbleOffsetY = 0.0f;
        juce::Component* popupParent = nullptr;
        std::unique_ptr<KorvoBubbleKnob> valueBubble;
        std::unique_ptr<KorvoBubbleEditValueKnob> valueEntryBubble;
        std::unique_ptr<PopupDisplayComponent> valuePopup;
        int entryBubbleWidth = -1;
        juce::PopupMenu contextMenu;
        int menuTarget = 0;
        int popupPlacement = 15, popupDistance = 10, popupArrowLength = 15;
        juce::Label valueLabel;
        juce::Font labelFont;
        float filmstripX = 0.0f, labelX = 0.0f, labelExtraHeight = 10.0f;

    private:
        static constexpr int labelTimer = 0;

        void showValueBubble();
        void showValuePopup();
        void stepDiscreteValue (const juce::MouseWheelDetails& wheel);
        bool pointerIsOverKnobOrLabel() const;
        void placeValueLabel (float x);

        // The slider's own drag state lives on from the last press it saw; a press that it never
        // saw (alt, shift or the menu) must not drag with that stale state.
        bool pressStartedDrag = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoKnob)
    };

    //==============================================================================
    // What both bubbles under the knob are: a rounded box that fades in to the knob's opacity,
    // and fades out and hides when its timer fires.
    class KorvoKnob::FadingBubble : public juce::Component,
                                    public juce::Timer
    {
    public:
        explicit FadingBubble (KorvoKnob& ownerKnob);
        ~FadingBubble() override;

        // Shows it when it stands at opacity 0 and fades it in.
        void fadeIn();
        // What the hide timer does: fade out and hide.
        void hideNow();

        void timerCallback() override;

        KorvoKnob& owner;
        float alphaTarget;
        juce::ComponentAnimator animator;

    protected:
        void paintBox (juce::Graphics& g) const;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FadingBubble)
    };

    //==============================================================================
    // The value bubble: the value's text in a rounded box under the knob.
    class KorvoKnob::KorvoBubbleKnob : public KorvoKnob::FadingBubble
    {
    public:
        explicit KorvoBubbleKnob (KorvoKnob& ownerKnob);
        ~KorvoBubbleKnob() override;

        void setText (const juce::String& newText);
        void paint (juce::Graphics&) override;

        juce::Font font;
        juce::String text;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoBubbleKnob)
    };

    //==============================================================================
    // The value-entry bubble: a text field in a rounded box under the knob; Return applies the
    // typed text through the parameter's own text conversion.
    class KorvoKnob::KorvoBubbleEditValueKnob : public KorvoKnob::FadingBubble,
                                                public juce::TextEditor::Listener
    {
    public:
        explicit KorvoBubbleEditValueKnob (KorvoKnob& ownerKnob);
        ~KorvoBubbleEditValueKnob() override;

        void setText (const juce::String& newText);
        // Selects the whole text and gives the field the keyboard focus.
        void takeFocus();

        void paint (juce::Graphics&) override;

        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override;

        juce::TextEditor editor;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoBubbleEditValueKnob)
    };

    //==============================================================================
    // The arrow bubble of display mode 1; it deletes itself through its timer.
    class KorvoKnob::PopupDisplayComponent : public juce::BubbleComponent,
                                             public juce::Timer
    {
    public:
        explicit PopupDisplayComponent (KorvoKnob& ownerKnob);
        ~PopupDisplayComponent() override;

        void setText (const juce::String& newText);

        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics& g, int width, int height) override;
        void timerCallback() override;

        KorvoKnob& owner;
        juce::Font font;
        juce::String text;
        float alpha;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupDisplayComponent)
    };
}
