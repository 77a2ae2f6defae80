/*
 * An image button that works as a parameter switch or a top-bar button, with a lock menu on a menu
 * click, an optional momentary mode and switching by mouse wheel. configureParameterSwitch binds a
 * parameter and makes the button lockable; syncFromParameter keeps the toggle in step with it, and
 * lock choices are decoded through ControlMenus and leave as action messages. When clicks do not
 * toggle, a press lights the button and a one-shot timer turns it off 80 ms after release; a
 * momentary press writes 1 and then 0 to the parameter, each as its own gesture. paintButton draws
 * the image chosen by the toggle state, fitted and centred.
 */
#include "ui/controls/KorvoButton.h"

#include "ui/controls/ControlMenus.h"
#include "ui/controls/LeftHandedMouse.h"

namespace korvo
{
    namespace
    {
        // The lock items are the only items in this menu, so they take ids 1 to 4.
        constexpr int firstLockItem = 1;
        constexpr int releaseLightMs = 80;
        constexpr int momentaryReleaseMs = 100;
    }

    KorvoButton::KorvoButton()
    {
        lockIcon = PadlockIndicator::picture();
        lockIndicator.setImage (lockIcon, juce::RectanglePlacement::centred);
        lockMenu.setLookAndFeel (&getLookAndFeel());
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    KorvoButton::~KorvoButton()
    {
        stopTimer();
    }

    //==============================================================================
    void KorvoButton::configureParameterSwitch (juce::AudioProcessorParameter* parameterToUse, const juce::Image& offImage,
                                                const juce::Image& onImage, int x, int y)
    {
        // 50 by 50 is only a starting size; setImageScale below resizes to the image size divided
        // by the scale.
        setBounds (x, y, 50, 50);
        setButtonImages (offImage, onImage);
        setClickingTogglesState (true);
        // Toggles on press rather than on release.
        setTriggeredOnMouseDown (true);

        parameter = parameterToUse;
        if (parameter != nullptr)
        {
            lockable = true;
            // A normalised value above 0.5 counts as on.
            setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
            setTitle (parameter->getName (50));
        }

        // Must come after setButtonImages, which records the image size that this resize divides.
        setImageScale (imageScale);
        lockMenu.setLookAndFeel (&getLookAndFeel());
    }

    void KorvoButton::configureTopBarButton (const juce::Image& offImage, const juce::Image& onImage, int x, int y,
                                             juce::Button::Listener* listener)
    {
        setBounds (x, y, 50, 50);
        setButtonImages (offImage, onImage);

        if (listener != nullptr)
            addListener (listener);   // a listener already there is not added twice

        imageWidth = offImage.isValid() ? offImage.getWidth() : 0;
        imageHeight = offImage.isValid() ? offImage.getHeight() : 0;
        setTriggeredOnMouseDown (true);
    }

    void KorvoButton::setButtonImages (const juce::Image& offImage, const juce::Image& onImage)
    {
        // The off image is the normal image and the on image is the down image, with no hover
        // image; getCurrentImage picks between them by toggle state.
        setImages (true, true, true,
                   offImage, 1.0f, juce::Colours::transparentBlack,
                   juce::Image(), 1.0f, juce::Colours::transparentBlack,
                   onImage, 1.0f, juce::Colours::transparentBlack,
                   0.0f);

        // Kept for setImageScale; an invalid image gives 0.
        imageWidth = offImage.isValid() ? offImage.getWidth() : 0;
        imageHeight = offImage.isValid() ? offImage.getHeight() : 0;
    }

    void KorvoButton::setImageScale (int n)
    {
        // A scale outside 1 to 3 becomes 1. A 100 by 80 image at scale 2 gives a 50 by 40 button.
        if (n < 1 || n > 3)
            n = 1;

        imageScale = n;
        setBounds (getX(), getY(), imageWidth / n, imageHeight / n);
        // The padlock is placed again because the bounds have just changed.
        lockIndicator.placeOver (*this);
    }

    void KorvoButton::addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener)
    {
        if (buttonListener != nullptr)
            addListener (buttonListener);
        if (actionListener != nullptr)
            addActionListener (actionListener);
    }

    void KorvoButton::syncFromParameter()
    {
        if (parameter != nullptr)
            setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
    }

    //==============================================================================
    void KorvoButton::buildLockMenu()
    {
        lockMenu.clear();
        // The padlock is coloured from the button's label text colour.
        if (lockable)
            ControlMenus::addLockItems (lockMenu, locked, firstLockItem, *this);
    }

    void KorvoButton::handleMenuResult (int id)
    {
        const auto choice = ControlMenus::decodeLockResult (id, firstLockItem);

        // Only lock and unlock change local state; the "all" choices are left to whoever receives
        // the message.
        if (choice == ControlMenus::LockChoice::lock || choice == ControlMenus::LockChoice::unlock)
        {
            locked = choice == ControlMenus::LockChoice::lock;
            lockIndicator.setVisible (locked);
        }

        const auto message = ControlMenus::messageFor (choice);
        if (message.isNotEmpty())
            sendActionMessage (message);
    }

    juce::Image KorvoButton::getCurrentImage() const
    {
        // The toggle state alone decides the image, so hover and press states draw the same as
        // their toggle state.
        return getToggleState() ? getDownImage() : getNormalImage();
    }

    //==============================================================================
    void KorvoButton::mouseDown (const juce::MouseEvent& e)
    {
        const auto held = LeftHandedMouse::atPress (leftHandedMouse);

        // A menu click is not passed to ImageButton, so it never toggles the button.
        if (LeftHandedMouse::asksForMenu (held))
        {
            if (lockable)
            {
                buildLockMenu();
                ControlMenus::showAtMouse (lockMenu, *this, menuTarget, [this] (int result) { handleMenuResult (result); });
            }
            return;
        }

        // A button that does not toggle lights on press; the timer started on release turns it off
        // again.
        if (! getClickingTogglesState())
            setToggleState (true, juce::dontSendNotification);

        if (momentary)
        {
            setToggleState (true, juce::dontSendNotification);
            sendMomentary (1.0f);
        }

        juce::ImageButton::mouseDown (e);
    }

    void KorvoButton::mouseUp (const juce::MouseEvent& e)
    {
        // Read live at release rather than through LeftHandedMouse::atPress.
        const auto held = juce::ModifierKeys::getCurrentModifiersRealtime();

        if (! LeftHandedMouse::asksForMenu (held))
        {
            if (! getClickingTogglesState())
                startTimer (releaseLightMs);

            if (momentary)
            {
                // 100 ms after release the button turns off with notification and writes 0; the
                // SafePointer drops this if the button has been deleted by then.
                juce::Timer::callAfterDelay (momentaryReleaseMs, [safeThis = juce::Component::SafePointer<KorvoButton> (this)]
                {
                    if (safeThis == nullptr)
                        return;
                    safeThis->setToggleState (false, juce::sendNotification);
                    safeThis->sendMomentary (0.0f);
                });
            }
        }

        juce::ImageButton::mouseUp (e);
    }

    void KorvoButton::sendMomentary (float value)
    {
        if (parameter == nullptr)
            return;

        // Wrapping the single value in begin and end marks it as one gesture to the host.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }

    // Movement within ±0.01 on both axes, such as deltaY 0.005, changes nothing.
    void KorvoButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        // Up (or left) switches on, down (or right) off; only a real change notifies, and then
        // exactly as a click does. The event is not handed on.
        if (wheel.deltaY > 0.01f || wheel.deltaX < -0.01f)
            setToggleState (true, juce::sendNotification);
        else if (wheel.deltaY < -0.01f || wheel.deltaX > 0.01f)
            setToggleState (false, juce::sendNotification);
    }

    // Runs when the button is shown or hidden, so the padlock follows it.
    void KorvoButton::visibilityChanged()
    {
        // A switch that is locked but not lockable ("Bypass") never shows its padlock.
        lockIndicator.setVisible (isVisible() && locked && lockable);
    }

    void KorvoButton::lookAndFeelChanged()
    {
        juce::ImageButton::lookAndFeelChanged();
        // The lock menu follows the button's new look-and-feel.
        lockMenu.setLookAndFeel (&getLookAndFeel());
    }

    void KorvoButton::paintButton (juce::Graphics& g, bool, bool)
    {
        const auto image = getCurrentImage();
        const int w = getWidth(), h = getHeight();
        // The size check also keeps the ratios below from dividing by zero.
        if (! image.isValid() || w <= 0 || h <= 0)
            return;

        // Placed as the image button places it: scaled to fit, proportions kept, centred.
        const float imageRatio = (float) image.getHeight() / (float) image.getWidth();
        int drawnWidth = w, drawnHeight = h;
        // A 100 by 50 image (ratio 0.5) in a 60 by 60 button: 0.5 is below 1, so height becomes 30
        // and it is drawn at y 15. A 50 by 100 image (ratio 2) gives width 30 at x 15.
        if (imageRatio > (float) h / (float) w)
            drawnWidth = juce::roundToInt ((float) h / imageRatio);
        else
            drawnHeight = juce::roundToInt ((float) w * imageRatio);

        // drawImageButton takes a non-const Image pointer, so a local copy is passed.
        auto drawn = image;
        getLookAndFeel().drawImageButton (g, &drawn, (w - drawnWidth) / 2, (h - drawnHeight) / 2, drawnWidth, drawnHeight,
                                          juce::Colours::transparentBlack, 1.0f, *this);
    }

    void KorvoButton::timerCallback()
    {
        // One-shot: turns a non-toggling button off after release without notifying listeners.
        setToggleState (false, juce::dontSendNotification);
        stopTimer();
    }
}
