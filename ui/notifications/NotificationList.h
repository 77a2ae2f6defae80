#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvo
{
    /** The rows of the notification window, one notice per 64-pixel row, top to bottom. */
    class NotificationList : public juce::Component
    {
    public:
        static constexpr int rowHeight = 64;

        /** One notice: an icon chosen by its kind, the bold title over the message, and its link,
            opened by a click. */
        class NotificationEntry : public juce::Component
        {
        public:
            enum class Icon { download, face, news };

            /** A kind holding this chooses the download icon (the update notices). */
            static constexpr const char* downloadKeyword = "update";
            /** A kind holding this (and not the first) chooses the face icon: a word from us. */
            static constexpr const char* faceKeyword = "status";

            NotificationEntry();
            ~NotificationEntry() override;

            void setContent (const juce::String& title, const juce::String& message,
                             const juce::String& link, const juce::String& kind);

            static Icon chooseIcon (const juce::String& kind);
            /** Whether a click opens the link: not when it is empty or "#". */
            static bool opensLink (const juce::String& link);

            void mouseEnter (const juce::MouseEvent&) override;
            void mouseExit (const juce::MouseEvent&) override;
            void mouseDown (const juce::MouseEvent&) override;
            void paint (juce::Graphics&) override;

            bool isLast = true;
            bool hovered = false;
            juce::AttributedString text;
            std::unique_ptr<juce::Drawable> icon;
            Icon iconShown = Icon::news;
            juce::String link;

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationEntry)
        };

        NotificationList();
        ~NotificationList() override;

        void addEntry (const juce::String& title, const juce::String& message,
                       const juce::String& link, const juce::String& kind);
        /** Deletes every row and releases their storage. */
        void clearEntries();

        juce::OwnedArray<NotificationEntry> rows;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationList)
    };
}
