#pragma once

#include "processor/state/PluginSettings.h"
#include "ui/notifications/NotificationRecord.h"
#include "ui/notifications/NotificationRequests.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace korvo
{
    /** Tells the user that a newer version of the product exists. Each processor owns one. At
        start-up it shows a recent cached answer at once and sends one request to the maker's
        notification service, which the process-wide request thread carries out
        (NotificationRequests); the reply is kept as the cache and read.

        The request is the request thread's, not this object's: deleting the service lets go of
        it and never waits for the network. A request let go of writes nothing: no cache, no entry.

        The entries and the unread flag are written on the request thread and read by the message
        thread: every access goes through the functions below, which hold a lock, and a reading
        rebuilds the list aside and swaps it in whole, so the window never sees it half built. */
    class PluginNotifications
    {
    public:
        /** name: the fixed text the request address ends in, before the extension. */
        explicit PluginNotifications (juce::String name);

        /** Lets go of the request at once: it waits only while a reply that has just arrived is
            being written and read, never for the network. */
        ~PluginNotifications();

        /** The start-up check, once, last in the processor's constructor: when "VL-pn1" is on, a
            cache younger than 36 hours is read at once and the request is sent. A maker-wide
            settings file that is there but cannot be read asks nothing. */
        void checkForNotifications();

        /** Rebuilds the entries (and may raise the unread flag) from the cache file. */
        void parseNotificationFile();

        /** A copy of the entries as they stand (at most one). */
        juce::Array<NotificationRecord> getEntries() const;
        int getNumEntries() const;

        /** What is known of the service's answer, beyond the entries. */
        enum class Answer
        {
            /** Its notification document was read: from this instance's request, or from a cache
                recent enough to be shown. */
            received,
            /** Nothing read yet, and the request is still on its way. */
            awaited,
            /** Nothing read, and the request ended without a document (no network, no server, a
                broken or unusable reply), or none was sent. */
            missing
        };

        /** Ask before reading the entries: an answer that arrives in between brings its entries
            along, so what is shown never claims more than the entries hold. */
        Answer getAnswer() const;

        /** Whether this instance's request has been sent and has not ended yet. */
        bool isAsking() const;
        /** Waits until this instance's request has ended (at once when none was sent); false
            when the time ran out first. */
        bool waitForRequestToEnd (int timeoutMs) const;

        /** 1 while a notice that the user has not looked at is waiting, else 0. */
        int getUnreadFlag() const noexcept { return unread.load(); }
        /** The bell clears it when it shows the list. */
        void clearUnreadFlag() noexcept { unread.store (0); }

        /** The address the request asks: the maker's service, or the test address when one is set. */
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

    private:
        /** On the request thread: the reply's bytes; false when there was none, it broke off, it
            was too long, or the asker let go of the request. Touches nothing of any service. */
        static bool fetchReply (const juce::String& address, const NotificationRequests::Request& request,
                                juce::MemoryBlock& reply);
        /** On the request thread, while this service is there: keeps the reply as the cache and
            reads it, unless the service says it has nothing for this product. */
        void takeReply (const juce::MemoryBlock& bytes);
        /** Writes the reply as the cache with CR LF line ends; the old cache stays on failure. */
        bool writeCache (const juce::String& reply);

        void setEntries (juce::Array<NotificationRecord> newEntries, bool documentRead);

        const juce::String name;
        PluginSettings settings;

        mutable juce::CriticalSection entriesLock;
        juce::Array<NotificationRecord> entries;
        bool answerRead = false;
        std::shared_ptr<NotificationRequests::Request> request;
        std::atomic<int> unread { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
    };
}
