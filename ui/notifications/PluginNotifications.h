#pragma once

#include "processor/state/PluginSettings.h"
#include "ui/notifications/NotificationRecord.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace korvo
{
    /** Tells the user that a newer version of the product exists. Each processor owns one. At
        start-up it shows a recent cached answer at once and starts its thread, which asks the
        maker's notification service once, keeps the answer as the cache and reads it.

        The entries and the unread flag are written by the thread and read by the message thread:
        every access goes through the functions below, which hold a lock, and a reading rebuilds
        the list aside and swaps it in whole, so the window never sees it half built. */
    class PluginNotifications : public juce::Thread
    {
    public:
        /** name: the fixed text the request address ends in, before the extension. */
        explicit PluginNotifications (juce::String name);

        /** Stops the thread: an open request is cancelled, and the wait is bounded (see stopTimeoutMs). */
        ~PluginNotifications() override;

        /** The start-up check, once, last in the processor's constructor: when "VL-pn1" is on, a
            cache younger than 36 hours is read at once and the thread is started. A maker-wide
            settings file that is there but cannot be read asks nothing. */
        void checkForNotifications();

        /** Rebuilds the entries (and may raise the unread flag) from the cache file. */
        void parseNotificationFile();

        /** A copy of the entries as they stand (at most one). */
        juce::Array<NotificationRecord> getEntries() const;
        int getNumEntries() const;

        /** 1 while a notice that the user has not looked at is waiting, else 0. */
        int getUnreadFlag() const noexcept { return unread.load(); }
        /** The bell clears it when it shows the list. */
        void clearUnreadFlag() noexcept { unread.store (0); }

        /** The address the thread asks: the maker's service, or the test address when one is set. */
        juce::String getRequestAddress() const;

        /** Whether the candidate version, dotted, is later than the current one. */
        static bool isNewerVersion (const juce::String& candidate, const juce::String& current);

        /** Points every service in the process at another address in place of the maker's (the
            name and extension are still appended). Only tests use it; an empty text restores the
            maker's address. */
        static void setTestAddress (const juce::String& addressStart);

        /** The notification document's fixed names. */
        static constexpr const char* documentTag = "VELMORA_PLUGINNEWS";
        static constexpr const char* versionAttribute = "version";
        static constexpr const char* kindAttribute = "cat";
        /** Looked for in the kind: such a notice raises the unread flag. */
        static constexpr const char* updateMarker = "update";
        /** The maker's account page, where the new version is downloaded. */
        static constexpr const char* accountPage = "https://www.velmora.invalid/account/?source=pni";

        /** A cache at most this old is shown at start-up. */
        static constexpr double maximumCacheAgeHours = 36.0;

        /** Connection time-out of the request; a reply that stalls (less than 100 bytes a second)
            for as long is given up too. */
        static constexpr int requestTimeoutMs = 5000;
        /** The whole reply must have arrived within this time. */
        static constexpr int replyDeadlineMs = 20000;
        /** A longer reply is refused: the document is a few hundred bytes. */
        static constexpr int maximumReplyBytes = 64 * 1024;
        /** How long the destructor waits for the thread after cancelling its request: well past
            the connection time-out, the longest a cancelled request can take to give up. */
        static constexpr int stopTimeoutMs = 10000;

    private:
        void run() override;

        /** The reply's bytes; false when there was none, it broke off, it was too long, or the
            thread was asked to stop. */
        bool fetchReply (juce::MemoryBlock& reply);
        /** Writes the reply as the cache with CR LF line ends; the old cache stays on failure. */
        bool writeCache (const juce::String& reply);

        void setEntries (juce::Array<NotificationRecord> newEntries);

        const juce::String name;
        PluginSettings settings;

        mutable juce::CriticalSection entriesLock;
        juce::Array<NotificationRecord> entries;
        std::atomic<int> unread { 0 };

        // The request in progress, so that the destructor can cancel it from its own thread.
        juce::CriticalSection requestLock;
        juce::WebInputStream* request = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
    };
}
