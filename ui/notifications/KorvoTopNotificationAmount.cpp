/*
 * Paints the unread count as a rounded badge with the number centred on it, and nothing while the
 * count is zero or below. The constructor turns off clicks for the badge and its children so that
 * they fall through.
 */
#include "ui/notifications/KorvoTopNotificationAmount.h"

namespace korvo
{
    KorvoTopNotificationAmount::KorvoTopNotificationAmount()
    {
        setInterceptsMouseClicks (false, false);
    }

    KorvoTopNotificationAmount::~KorvoTopNotificationAmount() = default;

    void KorvoTopNotificationAmount::paint (juce::Graphics& g)
    {
        if (count <= 0)
            return;

        g.setColour (fillColour);
        // jmax keeps the inset size from going negative: a badge 1 pixel wide gives 1 - 2 = -1,
        // which is clamped to 0.
        g.fillRoundedRectangle (1.0f, 1.0f, static_cast<float> (juce::jmax (0, getWidth() - 2)),
                                static_cast<float> (juce::jmax (0, getHeight() - 2)), static_cast<float> (cornerSize));

        g.setColour (textColour);
        g.setFont (juce::Font (12.0f));
        g.drawText (juce::String (count), 2, 2, getWidth() - 4, getHeight() - 4, juce::Justification::centred, true);
    }
}
