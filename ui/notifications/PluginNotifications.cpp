#include "ui/notifications/PluginNotifications.h"

#include "platform/FileStatus.h"
#include "platform/SystemFiles.h"
#include "processor/state/XmlStore.h"
#include "ui/notifications/TextCipher.h"

#include <limits>

namespace korvo
{
    namespace
    {
        // The maker's notification address up to the name, enciphered with this key. It is an
        // address, not a secret: nothing that grants access travels with the request.
        constexpr const char* addressKey = "Wn4cTa";
        constexpr const char* enciphered = "5yaHL4zJWZnZ3X5fMdM8HAbDV12ARVQWubBV0OR2jwQ0kK3lgYREMS.sbbnZYXDimATra";

        constexpr const char* requestExtension = ".vln";
        constexpr int maximumRedirects = 5;

        struct TestAddress
        {
            juce::SpinLock lock;
            juce::String start;
        };

        TestAddress& testAddress()
        {
            static TestAddress address;
            return address;
        }

        // The integer of a version part's leading digits (blanks and a sign may come first); a
        // part without digits reads as 0. Saturates instead of overflowing on long digit runs.
        juce::int64 leadingNumber (const juce::String& part)
        {
            auto p = part.getCharPointer();

            while (p.isWhitespace())
                ++p;

            const auto negative = *p == '-';

            if (*p == '-' || *p == '+')
                ++p;

            constexpr auto limit = std::numeric_limits<juce::int64>::max() / 10 - 10;
            juce::int64 value = 0;

            for (; p.isDigit(); ++p)
                value = value < limit ? value * 10 + (*p - '0') : limit;

            return negative ? -value : value;
        }

        juce::StringArray versionParts (const juce::String& version)
        {
            juce::StringArray parts;

            if (version.isEmpty())
                return parts;

            // Every "." splits, so "1..2" has an empty middle part.
            int start = 0;

            for (int dot; (dot = version.indexOfChar (start, '.')) >= 0; start = dot + 1)
                parts.add (version.substring (start, dot));

            parts.add (version.substring (start));
            return parts;
        }

        // The text with every line feed that does not follow a carriage return written as CR LF;
        // pairs and lone carriage returns stay as they are.
        juce::MemoryBlock withCrLfLineEnds (const juce::String& text)
        {
            juce::MemoryOutputStream out;
            char previous = 0;

            for (auto* c = text.toRawUTF8(); *c != 0; previous = *c++)
            {
                if (*c == '\n' && previous != '\r')
                    out.writeByte ('\r');

                out.writeByte (*c);
            }

            return out.getMemoryBlock();
        }
    }

    PluginNotifications::PluginNotifications (juce::String nameToUse)
        : name (std::move (nameToUse))
    {
    }

    PluginNotifications::~PluginNotifications()
    {
        // A host deleting the processor must not wait for the network: the request thread keeps
        // the request, which ends by itself and hands nothing over once it is let go of.
        std::shared_ptr<NotificationRequests::Request> sent;

        {
            const juce::ScopedLock scoped (entriesLock);
            sent = request;
        }

        // Outside the entries' lock: a reply being handed over takes it.
        if (sent != nullptr)
            sent->letGo();
    }

    void PluginNotifications::checkForNotifications()
    {
        setEntries ({}, false);

        settings.loadGlobalSettings();
        settings.loadProductSettings();

        // A maker-wide file that is there but could not be read may hold the user's "off": then
        // nothing is asked.
        if (settings.isGlobalSettingsFileUnreadable() || ! settings.getGlobalBool ("VL-pn1", true))
            return;

        const auto cache = settings.getNotificationFile();
        juce::int64 lastWriteMs = 0;

        if (! FileStatus::getPlainFile (cache, lastWriteMs))
        {
            // Never where a link that leads nowhere points.
            SystemFiles::createNewFile (cache);
        }
        else
        {
            const auto ageHours = static_cast<double> (juce::Time::currentTimeMillis() - lastWriteMs) * 0.001 / 3600.0;

            if (ageHours <= maximumCacheAgeHours)
                parseNotificationFile();
        }

        // The work reaches this service only through handOver, which does nothing once the
        // service has let go of the request: the service may be gone by the time it runs.
        auto sent = NotificationRequests::send ([this, address = getRequestAddress()] (NotificationRequests::Request& r)
        {
            juce::MemoryBlock bytes;

            if (fetchReply (address, r, bytes))
                r.handOver ([this, &bytes] { takeReply (bytes); });
        });

        const juce::ScopedLock scoped (entriesLock);
        request = std::move (sent);
    }

    void PluginNotifications::takeReply (const juce::MemoryBlock& bytes)
    {
        // Any bytes make some text: UTF-8 when they are, else read as Windows-1252.
        const auto reply = XmlStore::textFromBytes (bytes.getData(), bytes.getSize());

        // The service's way of saying it has nothing for this product: the cache stays.
        if (reply.contains ("error"))
            return;

        if (writeCache (reply))
            parseNotificationFile();
    }

    bool PluginNotifications::fetchReply (const juce::String& address, const NotificationRequests::Request& request,
                                          juce::MemoryBlock& reply)
    {
        // A POST with no parameters and no extra headers. Only this thread ever touches the
        // stream: nothing cancels it from elsewhere, each of its steps ends by its own time-out.
        juce::WebInputStream stream (juce::URL (address), true);
        stream.withConnectionTimeout (requestTimeoutMs);
        stream.withNumRedirectsToFollow (maximumRedirects);

        if (request.isLetGo() || ! stream.connect (nullptr) || stream.isError())
            return false;

        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (replyDeadlineMs);
        char buffer[1024];

        // Small reads, so that a let-go request and the deadline are noticed soon.
        while (! stream.isExhausted())
        {
            if (request.isLetGo() || juce::Time::getMillisecondCounter() > deadline)
                return false;

            const auto count = stream.read (buffer, static_cast<int> (sizeof (buffer)));

            if (count < 0)
                return false;

            reply.append (buffer, static_cast<size_t> (count));

            if (reply.getSize() > static_cast<size_t> (maximumReplyBytes))
                return false;
        }

        // A connection that broke off, or a reply shorter than it announced, is no reply.
        const auto announced = stream.getTotalLength();
        return ! request.isLetGo() && ! stream.isError()
            && (announced < 0 || announced == static_cast<juce::int64> (reply.getSize()));
    }

    bool PluginNotifications::writeCache (const juce::String& reply)
    {
        const auto bytes = withCrLfLineEnds (reply);
        return XmlStore::writeBytes (bytes.getData(), bytes.getSize(), settings.getNotificationFile(),
                                     juce::TemporaryFile::useHiddenFile);
    }

    void PluginNotifications::parseNotificationFile()
    {
        juce::Array<NotificationRecord> found;
        auto raiseUnread = false;

        // The safe reader: no size, nesting or encoding of the file can do harm.
        const auto document = XmlStore::parseFile (settings.getNotificationFile());
        const auto isNotice = document != nullptr && document->getTagName() == documentTag;

        if (isNotice)
        {
            const auto version = document->getStringAttribute (versionAttribute);
            const auto kind = document->getStringAttribute (kindAttribute);

            if (isNewerVersion (version, JucePlugin_VersionString))
            {
                found.add ({ "New Version Available: v." + version,
                             "Log in to your account to download the new version.",
                             accountPage,
                             kind });

                raiseUnread = kind.contains (updateMarker);
            }
        }

        // A notice of this version or an older one is an answer too: there is nothing newer.
        setEntries (std::move (found), isNotice);

        if (raiseUnread)
            unread.store (1);
    }

    void PluginNotifications::setEntries (juce::Array<NotificationRecord> newEntries, bool documentRead)
    {
        const juce::ScopedLock scoped (entriesLock);
        entries.swapWith (newEntries);
        answerRead = documentRead;
    }

    PluginNotifications::Answer PluginNotifications::getAnswer() const
    {
        // Under the lock a reply cannot be handed over, and a request that has ended handed its
        // reply over before it ended: what is read here belongs together.
        const juce::ScopedLock scoped (entriesLock);

        if (answerRead)
            return Answer::received;

        return request != nullptr && ! request->hasEnded() ? Answer::awaited : Answer::missing;
    }

    bool PluginNotifications::isAsking() const
    {
        const juce::ScopedLock scoped (entriesLock);
        return request != nullptr && ! request->hasEnded();
    }

    bool PluginNotifications::waitForRequestToEnd (int timeoutMs) const
    {
        std::shared_ptr<NotificationRequests::Request> sent;

        {
            const juce::ScopedLock scoped (entriesLock);
            sent = request;
        }

        return sent == nullptr || sent->waitToEnd (timeoutMs);
    }

    juce::Array<NotificationRecord> PluginNotifications::getEntries() const
    {
        const juce::ScopedLock scoped (entriesLock);
        return entries;
    }

    int PluginNotifications::getNumEntries() const
    {
        const juce::ScopedLock scoped (entriesLock);
        return entries.size();
    }

    juce::String PluginNotifications::getRequestAddress() const
    {
        auto& test = testAddress();
        juce::String start;

        {
            const juce::SpinLock::ScopedLockType scoped (test.lock);
            start = test.start;
        }

        if (start.isEmpty())
            start = TextCipher (addressKey).decipher (enciphered);

        return start + name + requestExtension;
    }

    void PluginNotifications::setTestAddress (const juce::String& addressStart)
    {
        auto& test = testAddress();
        const juce::SpinLock::ScopedLockType scoped (test.lock);
        test.start = addressStart;
    }

    bool PluginNotifications::isNewerVersion (const juce::String& candidate, const juce::String& current)
    {
        auto candidateParts = versionParts (candidate);
        auto currentParts = versionParts (current);

        while (candidateParts.size() < currentParts.size())
            candidateParts.add ("0");

        while (currentParts.size() < candidateParts.size())
            currentParts.add ("0");

        for (int i = 0; i < candidateParts.size(); ++i)
        {
            const auto a = leadingNumber (candidateParts[i]);
            const auto b = leadingNumber (currentParts[i]);

            if (a != b)
                return a > b;
        }

        return false;
    }
}
