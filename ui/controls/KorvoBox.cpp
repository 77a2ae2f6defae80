/*
 * A combo box bound to a choice parameter, which can be stepped with arrow zones at its ends, can
 * show a picture per item, and opens a lock menu on a menu click. Several MultiTimer timers
 * coordinate the user and the parameter: steps, presses and the open list start the hold-off,
 * arrow-settle and list-open timers, and syncFromParameter declines to move the box while any of
 * them runs. Steps are paced so that at most one selection lands per 100 ms; the latest target
 * waits in pendingIndex until pendingStepTimer applies it. Lock choices are decoded through
 * ControlMenus and leave as action messages.
 */
#include "ui/controls/KorvoBox.h"

#include "processor/framework/KorvoParameterChoice.h"
#include "ui/controls/ActionMessages.h"
#include "ui/controls/ControlMenus.h"
#include "ui/controls/LeftHandedMouse.h"

namespace korvo
{
    namespace
    {
        // handleMenuResult reads ids 1 to 4 as random-lock items, so the parameter lock items
        // start at 5 and take 5 to 8.
        constexpr int firstLockItem = 5;
        constexpr int arrowFadeMs = 70;
    }

    KorvoBox::KorvoBox()
        : leftArrow (std::make_unique<ArrowMark> (true)),
          rightArrow (std::make_unique<ArrowMark> (false))
    {
        // Arrows are added hidden and start at alpha 0; fadeArrows shows them.
        addChildComponent (*leftArrow);
        addChildComponent (*rightArrow);

        // The picture ignores clicks so that presses still reach the box's mouseDown.
        itemImage.setInterceptsMouseClicks (false, false);
        addChildComponent (itemImage);

        // The padlock stands at the box's top-left corner, above the item's picture, as a
        // knob's does when it has no parent; hidden until the box is locked.
        lockIndicator.placeOver (*this);

        lockMenu.setLookAndFeel (&getLookAndFeel());
        drawLockIcons();
        setScrollWheelEnabled (true);
    }

    KorvoBox::~KorvoBox()
    {
        // Stops any fade that is still running, without jumping it to its final state.
        arrowAnimator.cancelAllAnimations (false);
    }

    //==============================================================================
    void KorvoBox::setChoiceParameter (KorvoParameterChoice* parameter)
    {
        choiceParameter = parameter;
        clear (juce::dontSendNotification);
        // Resetting to 0 means the next sync is never skipped as a repeat of the previous one.
        lastSyncedId = 0;

        // With no parameter the box stays empty, and syncFromParameter then does nothing.
        if (parameter == nullptr)
            return;

        const auto& choices = parameter->getChoices();
        for (int i = 0; i < choices.size(); ++i)
            addItem (choices[i], i + 1);

        lockable = randomLockable = true;
        setTitle (parameter->getName (50));
        syncFromParameter();
    }

    void KorvoBox::selectPrevious() { step (-1); }
    void KorvoBox::selectNext()     { step (1); }

    int KorvoBox::neighbour (int index, int direction) const
    {
        const int n = getNumItems();
        int i = index + direction;

        // Wraps at both ends. Example with 4 items: stepping on from index 3 gives 4, which
        // becomes 0.
        if (i < 0)
            i = n - 1;
        else if (i >= n)
            i = 0;

        // Stepping never lands on the last item: back from it, or round to the first.
        if (skipLastItem && i == n - 1)
            i = direction < 0 ? juce::jmax (0, n - 2) : 0;

        // With skipLastItem and 4 items, stepping back from 0 gives 3, the last item, so it
        // becomes 2; stepping on from 2 also reaches 3 and becomes 0.
        return i;
    }

    void KorvoBox::step (int direction)
    {
        // Restarted on every step, so the parameter cannot pull the box back until one second
        // after the last step.
        startTimer (holdOffTimer, 1000);

        const int n = getNumItems();
        if (n == 0)
            return;

        int i = neighbour (getSelectedItemIndex(), direction);
        // Walks past disabled items, stopping after 2n tries so that a list with every item
        // disabled ends rather than looping; with a single item that item is taken as is.
        if (n > 1)
            for (int walked = 0; walked < 2 * n && ! isItemEnabled (getItemId (i)); ++walked)
                i = neighbour (i, direction);

        pendingIndex = i;
        // If no selection has landed in the last 100 ms, select now and start pacing; otherwise
        // only restart the pending timer. Three steps within 50 ms: the first selects at once, the
        // others just move pendingIndex, and the third's target is applied 100 ms after it.
        if (! isTimerRunning (stepPaceTimer))
        {
            setSelectedId (getItemId (i), juce::sendNotificationAsync);
            startTimer (stepPaceTimer, 100);
        }
        else
        {
            startTimer (pendingStepTimer, 100);
        }

        updateItemImage();

        if (arrowsEnabled)
        {
            // The arrow on the side stepped toward is lit, and arrowSettleTimer dims it again 250
            // ms later.
            auto& arrow = direction < 0 ? *leftArrow : *rightArrow;
            arrow.setAlpha (arrowLitAlpha);
            repaint();
            startTimer (arrowSettleTimer, 250);
        }
    }

    void KorvoBox::syncFromParameter()
    {
        if (choiceParameter == nullptr || isPopupActive())
            return;
        // Any of these timers means the user has just acted, so the parameter must not overwrite
        // the box yet.
        if (isTimerRunning (arrowSettleTimer) || isTimerRunning (listOpenTimer) || isTimerRunning (holdOffTimer))
            return;

        const int id = choiceParameter->getIndex() + 1;
        // Skipped only when both the box and the last sync already agree on the id; a user change
        // makes getSelectedId differ, so the parameter's choice is restored.
        if (getSelectedId() == id && lastSyncedId == id)
            return;

        lastSyncedId = id;
        pendingIndex = id - 1;
        // Sent without notification, so the box's listeners do not see the sync as a user choice.
        setSelectedId (id, juce::dontSendNotification);
        updateItemImage();
        repaint();
    }

    void KorvoBox::updateItemImage()
    {
        if (! imageMode)
            return;

        const int index = getSelectedItemIndex();
        // No selection (index -1) or an index past the pictures gives an empty image.
        itemImage.setImage (juce::isPositiveAndBelow (index, itemImages.size()) ? itemImages[index] : juce::Image());
    }

    //==============================================================================
    void KorvoBox::drawLockIcons()
    {
        // "Lock" shows the padlock open (as the control stands), "Unlock" shows it closed.
        const auto colour = findColour (juce::Label::textColourId);
        auto draw = [colour] (bool closed)
        {
            // A transparent 28 by 32 canvas; if the icon cannot be created it stays blank.
            juce::Image image (juce::Image::ARGB, 28, 32, true);
            juce::Graphics g (image);
            if (auto icon = ControlMenus::createPadlockIcon (closed, colour))
                icon->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
            return image;
        };

        lockIcon = draw (false);
        unlockIcon = draw (true);
    }

    void KorvoBox::buildLockMenu()
    {
        // Cleared on every open so items do not pile up from earlier menus.
        lockMenu.clear();
        if (! lockable)
            return;

        // Redrawn on each open so the padlocks pick up the current label text colour.
        drawLockIcons();
        juce::PopupMenu lockItems;
        ControlMenus::addLockItems (lockItems, locked, firstLockItem,
                                    std::make_unique<juce::DrawableImage> (locked ? unlockIcon : lockIcon));
        // The lock items sit in a "Parameter" submenu, under ids 5 to 8.
        lockMenu.addSubMenu ("Parameter", lockItems);
    }

    void KorvoBox::handleMenuResult (int id)
    {
        switch (id)
        {
            // Id 1 locks and 2 unlocks the random lock; the flag changes only when randomLockable,
            // but the message is sent either way.
            case 1:
            case 2:
                if (randomLockable)
                    randomLocked = id == 1;
                sendActionMessage (ActionMessages::lockRandomUpdate);
                return;
            case 3: sendActionMessage (ActionMessages::lockRandomAll); return;
            case 4: sendActionMessage (ActionMessages::unlockRandomAll); return;
            default: break;
        }

        // The remaining ids go through the shared decoding; 0 from a dismissed menu gives none and
        // sends nothing.
        const auto choice = ControlMenus::decodeLockResult (id, firstLockItem);
        if (lockable && (choice == ControlMenus::LockChoice::lock || choice == ControlMenus::LockChoice::unlock))
        {
            // Locking the parameter also locks it against randomising, and unlocking clears both.
            locked = randomLocked = choice == ControlMenus::LockChoice::lock;
            lockIndicator.setVisible (locked);
        }

        const auto message = ControlMenus::messageFor (choice);
        if (message.isNotEmpty())
            sendActionMessage (message);
    }

    //==============================================================================
    void KorvoBox::fadeArrows (float alpha)
    {
        for (auto* arrow : { leftArrow.get(), rightArrow.get() })
        {
            if (isShowing())
            {
                // The bounds stay the same, so only the alpha changes; speeds of 1.0 give an even
                // fade.
                arrowAnimator.animateComponent (arrow, arrow->getBounds(), alpha, arrowFadeMs, true, 1.0, 1.0);
            }
            else
            {
                // Off screen the alpha is set at once, and an arrow faded to 0 is hidden.
                arrow->setAlpha (alpha);
                arrow->setVisible (alpha > 0.0f);
            }
        }
    }

    void KorvoBox::mouseMove (const juce::MouseEvent&)
    {
        // Fades in only when hidden and no fade is running, so repeated moves do not restart it.
        if (arrowsEnabled && ! leftArrow->isVisible() && ! arrowAnimator.isAnimating())
            fadeArrows (arrowRestAlpha);
    }

    void KorvoBox::mouseEnter (const juce::MouseEvent& e)
    {
        mouseMove (e);
    }

    void KorvoBox::mouseExit (const juce::MouseEvent&)
    {
        if (arrowsEnabled)
            fadeArrows (0.0f);
    }

    void KorvoBox::mouseDown (const juce::MouseEvent& e)
    {
        const auto held = LeftHandedMouse::atPress (leftHandedMouse);

        // A menu click opens the lock menu when lockable and is never passed to the combo box, so
        // the item list does not open.
        if (LeftHandedMouse::asksForMenu (held))
        {
            if (lockable)
            {
                buildLockMenu();
                ControlMenus::showAtMouse (lockMenu, *this, 0, [this] (int result) { handleMenuResult (result); });
            }
            return;
        }

        if (arrowsEnabled)
        {
            const float x = e.getEventRelativeTo (this).position.x;
            const int width = getWidth();

            if (! arrowsInFifths)
            {
                // Halves: with width 100, x 49 steps back and x 50 steps on; the list never opens.
                if (x < (float) (width / 2))
                    selectPrevious();
                else
                    selectNext();
                return;
            }

            // Fifths with width 100: x from 80 steps on, x up to 20 steps back, and the middle
            // falls through to open the list. Width 102 gives 102 / 5 = 20 as well.
            if (x >= (float) (4 * (width / 5)))
            {
                selectNext();
                return;
            }

            if (x <= (float) (width / 5))
            {
                selectPrevious();
                return;
            }
        }

        // The list-open timer watches the list this press opens, and a hold-off follows once it
        // closes.
        startTimer (listOpenTimer, 100);
        juce::ComboBox::mouseDown (LeftHandedMouse::withModifiers (e, held));
    }

    void KorvoBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        juce::ComboBox::mouseWheelMove (e, wheel);
        // The base class changes the selection, so the picture is brought up to date afterwards.
        updateItemImage();
    }

    juce::MouseCursor KorvoBox::getMouseCursor()
    {
        return juce::MouseCursor::PointingHandCursor;
    }

    void KorvoBox::resized()
    {
        // At most 12 pixels and at most a fifth of the width: width 40 gives 8.
        const int arrowWidth = juce::jmin (12, getWidth() / 5);
        leftArrow->setBounds (2, 0, arrowWidth, getHeight());
        rightArrow->setBounds (getWidth() - arrowWidth - 2, 0, arrowWidth, getHeight());

        // In image mode the picture covers the whole box and the base layout is skipped; otherwise
        // the base layout runs only for a non-empty size.
        if (imageMode)
        {
            itemImage.setVisible (true);
            itemImage.setBounds (getLocalBounds());
        }
        else if (getWidth() > 0 && getHeight() > 0)
        {
            itemImage.setVisible (false);
            juce::ComboBox::resized();
        }
    }

    void KorvoBox::timerCallback (int timerID)
    {
        switch (timerID)
        {
            case arrowSettleTimer:
                // Dims lit arrows back to rest; hidden arrows are left alone.
                for (auto* arrow : { leftArrow.get(), rightArrow.get() })
                    if (arrow->isVisible() && arrow->getAlpha() != arrowRestAlpha)
                        arrow->setAlpha (arrowRestAlpha);
                stopTimer (arrowSettleTimer);
                break;

            case listOpenTimer:
                if (isPopupActive())
                    break;   // keeps watching while the list is open
                // A 50 ms hold-off after the list closes keeps a late parameter value from
                // replacing the choice just made.
                startTimer (holdOffTimer, 50);
                stopTimer (listOpenTimer);
                break;

            case pendingStepTimer:
                // Applies the held-back step and restarts pacing, so a step within the next 100 ms
                // is held back again.
                setSelectedItemIndex (pendingIndex, juce::sendNotificationAsync);
                updateItemImage();
                startTimer (stepPaceTimer, 100);
                stopTimer (pendingStepTimer);
                break;

            default:
                // The hold-off and pacing timers only need to expire.
                stopTimer (timerID);
                break;
        }
    }

    //==============================================================================
    KorvoBox::ArrowMark::ArrowMark (bool pointsLeft)
        : left (pointsLeft)
    {
        // Presses go through to the box, and the arrow starts fully transparent until faded in.
        setInterceptsMouseClicks (false, false);
        setAlpha (0.0f);
    }

    KorvoBox::ArrowMark::~ArrowMark() = default;

    void KorvoBox::ArrowMark::paint (juce::Graphics& g)
    {
        // A 6 by 10 triangle centred in the arrow's area, with its point at the left or right
        // edge.
        const auto area = getLocalBounds().toFloat().withSizeKeepingCentre (6.0f, 10.0f);
        juce::Path head;
        if (left)
            head.addTriangle (area.getRight(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getCentreY());
        else
            head.addTriangle (area.getX(), area.getY(), area.getX(), area.getBottom(), area.getRight(), area.getCentreY());

        g.setColour (findColour (juce::ComboBox::arrowColourId));
        g.fillPath (head);
    }
}
