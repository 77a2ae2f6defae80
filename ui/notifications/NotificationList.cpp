/*
 * Lays out notices as a column of fixed-height row components, each owning an attributed text, an
 * optional icon and a link. addEntry appends a row under the others, grows the list to cover all
 * rows and gives the former last row its separator. setContent fills a row, choosing its icon from
 * keywords in the kind and its cursor from whether the link opens. Rows track hovering to paint a
 * highlight, and a press on a row whose link opens hands that link to BrowserLauncher.
 */
#include "ui/notifications/NotificationList.h"

#include "ui/components/BrowserLauncher.h"

#include <BinaryData.h>

namespace korvo
{
    namespace
    {
        const juce::Colour ink (0xff202020);

        // Icon::news and any value outside the enum reach the final return, so the news image is
        // the fallback.
        std::unique_ptr<juce::Drawable> makeIcon (NotificationList::NotificationEntry::Icon which)
        {
            using Icon = NotificationList::NotificationEntry::Icon;

            switch (which)
            {
                case Icon::download: return juce::Drawable::createFromImageData (BinaryData::NoticeDownload_svg, BinaryData::NoticeDownload_svgSize);
                case Icon::face:     return juce::Drawable::createFromImageData (BinaryData::NoticeFace_svg, BinaryData::NoticeFace_svgSize);
                case Icon::news:     break;
            }

            return juce::Drawable::createFromImageData (BinaryData::NoticeNews_svg, BinaryData::NoticeNews_svgSize);
        }
    }

    //==============================================================================
    NotificationList::NotificationEntry::NotificationEntry() = default;
    NotificationList::NotificationEntry::~NotificationEntry() = default;

    NotificationList::NotificationEntry::Icon NotificationList::NotificationEntry::chooseIcon (const juce::String& kind)
    {
        // The download keyword is tested first, so a kind holding both keywords, such as "status
        // update", gets the download icon. The match is case-sensitive.
        if (kind.contains (downloadKeyword))
            return Icon::download;

        if (kind.contains (faceKeyword))
            return Icon::face;

        return Icon::news;
    }

    bool NotificationList::NotificationEntry::opensLink (const juce::String& link)
    {
        return link.isNotEmpty() && link != "#";
    }

    void NotificationList::NotificationEntry::setContent (const juce::String& title, const juce::String& message,
                                                          const juce::String& linkToOpen, const juce::String& kind)
    {
        // No typeface named: the row draws in the system's sans-serif.
        text.clear();
        text.setJustification (juce::Justification::left);
        text.setWordWrap (juce::AttributedString::byWord);
        // Each part ends in a line feed, so the title and the message start on separate lines.
        text.append (title + "\n", juce::Font (14.0f, juce::Font::bold), ink);
        text.append (message + "\n", juce::Font (14.0f), ink);

        link = linkToOpen;
        setMouseCursor (opensLink (link) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

        // A second setContent replaces the icon: the old Drawable is destroyed when the unique_ptr
        // is reassigned, which also takes it out of this row.
        iconShown = chooseIcon (kind);
        icon = makeIcon (iconShown);

        if (icon != nullptr)
        {
            addAndMakeVisible (*icon);
            // Fits the icon into a 15-pixel square near the top-left, inside the 26-pixel margin
            // that paint leaves to the left of the text.
            icon->setTransformToFit ({ 5.0f, 5.0f, 15.0f, 15.0f }, juce::RectanglePlacement::centred);
            icon->replaceColour (juce::Colours::black, ink);
        }

        repaint();
    }

    void NotificationList::NotificationEntry::mouseEnter (const juce::MouseEvent&)
    {
        hovered = true;
        repaint();
    }

    void NotificationList::NotificationEntry::mouseExit (const juce::MouseEvent&)
    {
        hovered = false;
        repaint();
    }

    void NotificationList::NotificationEntry::mouseDown (const juce::MouseEvent&)
    {
        if (opensLink (link))
            BrowserLauncher::open (juce::URL (link));
    }

    void NotificationList::NotificationEntry::paint (juce::Graphics& g)
    {
        const auto w = static_cast<float> (getWidth());
        const auto h = static_cast<float> (getHeight());

        if (hovered)
        {
            g.setColour (getLookAndFeel().findColour (juce::PopupMenu::highlightedBackgroundColourId).brighter (0.08f).withAlpha (0.95f));
            // The highlight stops 6 pixels above the bottom so that the separator at h - 3 lies
            // below it. In a 64-pixel row the highlight is 58 pixels tall and the line sits at y
            // 61.
            g.fillRoundedRectangle (0.0f, 0.0f, w, h - 6.0f, 7.0f);
        }

        text.draw (g, { 26.0f, 4.0f, w - 30.0f, h - 6.0f });

        if (! isLast)
        {
            g.setColour (ink);
            g.drawLine (0.0f, h - 3.0f, w, h - 3.0f);
        }
    }

    //==============================================================================
    NotificationList::NotificationList() = default;
    NotificationList::~NotificationList() = default;

    void NotificationList::addEntry (const juce::String& title, const juce::String& message,
                                     const juce::String& link, const juce::String& kind)
    {
        auto* row = rows.add (std::make_unique<NotificationEntry>());
        addAndMakeVisible (row);
        // The row is placed by its index: the third row (size 3) gets y = 64 * 2 = 128. Its width
        // is copied from the list as the list is at this moment.
        row->setBounds (0, rowHeight * (rows.size() - 1), getWidth(), rowHeight);
        row->setContent (title, message, link, kind);

        // The height grows to rowHeight times the row count, which is the area the viewport
        // scrolls over.
        setSize (getWidth(), rowHeight * rows.size());

        // Only the last row goes without the line under it.
        if (rows.size() >= 2)
        {
            rows[rows.size() - 2]->isLast = false;
            rows[rows.size() - 2]->repaint();
        }
    }

    void NotificationList::clearEntries()
    {
        // Only the rows go; the list keeps the height it had.
        rows.clear (true);
    }
}
